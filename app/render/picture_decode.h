#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace vantrel {

// The start of a picture key that names a bundled asset by its asset path (a file's key is its path).
inline constexpr char kAssetKeyPrefix[] = "asset:";

// The one decoder of every picture a user brings (photos, logos, reporter photos, advertisements,
// profile pictures) and of the bundled pictures shown beside them.
//
// Decodes the bytes of a picture file turned upright by its camera tag, at the size `target` gives
// for its upright size. A picture larger than its target is decoded at that size by the format's own
// reduced decoding where it has one (JPEG), so a phone photo of 200 megapixels needs no more memory
// than its target and stays under the reader's allocation limit. Palette pictures (1-bit logos and
// scans, 256-colour PNGs) are the exception: they are read whole and turned into full colour before
// they are shrunk, because Qt shrinks them within their palette, a 1-bit one into black-and-white
// noise. Null when the bytes are no picture.
QImage decodeUpright(QByteArray bytes, const std::function<QSize(QSize upright)>& target);

// The same for a file: only an absolute path of an existing regular file is read (a path from a
// project file could name a device or a pipe); null otherwise.
QImage decodeUprightFile(const QString& path, const std::function<QSize(QSize upright)>& target);

// A target: `width` wide in proportion, or the picture's own size when it is no wider.
QSize atMostWide(QSize upright, int width);

// A picture of the previews by the key the scene painter asks for (a file path, or "asset:" and an
// asset path), at most `maxWidth` wide; null when it cannot be read.
QImage decodePictureKey(const QString& key, int maxWidth);

}  // namespace vantrel
