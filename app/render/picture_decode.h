#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace vantrel {

// Decodes the bytes of a picture file turned upright by its camera tag, at the size `target` gives
// for its upright size. A picture larger than its target is decoded at that size by the format's own
// reduced decoding where it has one (JPEG), so a phone photo of 200 megapixels needs no more memory
// than its target and stays under the reader's allocation limit. Null when the bytes are no picture.
QImage decodeUpright(QByteArray bytes, const std::function<QSize(QSize upright)>& target);

}  // namespace vantrel
