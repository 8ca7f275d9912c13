#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <functional>

namespace vantrel {

// Bundled pictures ("assets/…") decoded off the UI thread at a width, once per asset and width for
// the whole process, and shared by everyone who shows them. A failed decode is forgotten, so the
// next caller tries again.
QFuture<QImage> decodedAsset(const QString& asset, int width);

// Tests replace the decoder to count decodes or to fail; an empty function restores the real one.
using AssetDecoder = std::function<QImage(const QString& asset, int width)>;
void setAssetDecoder(AssetDecoder decoder);
void forgetDecodedAssets();

}  // namespace vantrel
