#pragma once

#include <QSize>
#include <QString>

namespace vantrel::test {

// An H.264 video of ffmpeg's moving test picture (and a tone unless `silent`), made once per path.
QString generatedVideo(const QString& path, double seconds, QSize size, bool silent = false);

// A WAV tone, made once per path.
QString generatedTone(const QString& path, double seconds);

}  // namespace vantrel::test
