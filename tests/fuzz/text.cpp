// Strict UTF-8 and decimals: what decodes re-encodes to the same bytes, and a decimal read back
// from its own text is the same number.
#include "app/core/numbers.h"
#include "app/core/utf8.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstring>

using vantrel::fuzz::require;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::optional<QString> text = vantrel::decodeUtf8(bytes);
  if (text) {
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    require(text->toUtf8() == body);
  }
  const QString decimal = text ? *text : QString::fromLatin1(bytes);
  if (const std::optional<double> value = vantrel::parseFiniteDecimal(decimal)) {
    require(std::isfinite(*value));
    const std::optional<double> again = vantrel::parseFiniteDecimal(vantrel::formatDecimal(*value));
    require(again && std::memcmp(&*again, &*value, sizeof(double)) == 0);
  }
  return 0;
}
