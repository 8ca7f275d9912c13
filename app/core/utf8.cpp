/*
 * Decodes bytes with a stateless UTF-8 decoder and gives no text at all if any sequence is
 * malformed.
 */
#include "app/core/utf8.h"

#include <QStringDecoder>

namespace vantrel {

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace vantrel
