/*
 * Checks decodeUtf8, which returns text only for well-formed UTF-8 and nullopt for anything else.
 * The table covers ASCII, empty input, multibyte and four-byte sequences, and a leading byte-order
 * mark that is stripped. It then covers malformed input: stray and lone continuation bytes, an
 * overlong form, an encoded surrogate, a code point past the Unicode limit, a truncated sequence
 * and Latin-1 bytes.
 */
#include "app/core/utf8.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(Utf8, DecodesWellFormedTextAndRefusesTheRest) {
  const struct {
    const char* name;
    QByteArray bytes;
    std::optional<QString> text;
  } cases[] = {
      {"ascii", "news", QStringLiteral("news")},
      {"empty", "", QString()},
      {"devanagari", "\xE0\xA4\xB8\xE0\xA4\xAE\xE0\xA4\xBE", QString::fromUtf8("समा")},
      {"outside the BMP", "\xF0\x9F\x93\xB0", QString::fromUtf8("📰")},
      {"byte-order mark dropped", "\xEF\xBB\xBFok", QStringLiteral("ok")},
      {"stray byte", "ab\xFF", std::nullopt},
      {"lone continuation", "\x80", std::nullopt},
      {"overlong slash", "\xC0\xAF", std::nullopt},
      {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"cut short", "\xE0\xA4", std::nullopt},
      {"latin-1 text", "caf\xE9", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QString> decoded = decodeUtf8(c.bytes);
    // Presence is compared first, so a wrong nullopt is reported before any dereference.
    ASSERT_EQ(decoded.has_value(), c.text.has_value());
    if (decoded) {
      EXPECT_EQ(*decoded, *c.text);
    }
  }
}

}  // namespace
}  // namespace vantrel
