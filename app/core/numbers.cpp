/*
 * Turns doubles into decimal text that does not depend on the locale, and reads such text back
 * strictly. formatDecimal relies on std::to_chars, whose fixed form without a precision is the
 * shortest text that reads back as the same double. parseFiniteDecimal first checks the whole
 * grammar by hand and records where the digits lie. It then hands the conversion to
 * std::from_chars and uses those positions to decide whether an out-of-range result is refused or
 * becomes zero.
 */
#include "app/core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vantrel {

QString formatDecimal(double value) {
  if (std::isnan(value)) return QStringLiteral("nan");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
  // The longest fixed form of a double (5e-324) has under 330 characters.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  QString text = QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
  // Fixed notation writes integral values with no point (5 gives "5"), so ".0" is added; "0.0001"
  // already has one.
  if (!text.contains(u'.')) text += QLatin1String(".0");
  return text;
}

std::optional<double> parseFiniteDecimal(QStringView text) {
  text = text.trimmed();
  const qsizetype n = text.size();
  qsizetype i = 0;
  // Moves `at` past a run of ASCII digits and returns how many it passed.
  auto digitsFrom = [&](qsizetype& at) {
    const qsizetype start = at;
    while (at < n && text[at] >= u'0' && text[at] <= u'9') ++at;
    return at - start;
  };
  const bool negative = i < n && text[i] == u'-';
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  const qsizetype integerStart = i;
  const qsizetype integerDigits = digitsFrom(i);
  // Where fraction digits would start, one past a point that may be absent; it is only read when
  // fractionDigits is nonzero.
  const qsizetype fractionStart = i + 1;
  qsizetype fractionDigits = 0;
  if (i < n && text[i] == u'.') {
    ++i;
    fractionDigits = digitsFrom(i);
  }
  if (integerDigits + fractionDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    const bool negativeExponent = i < n && text[i] == u'-';
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype exponentStart = i;
    if (digitsFrom(i) == 0) return std::nullopt;
    // The cap of a million stops a long run of exponent digits from overflowing `exponent`.
    for (qsizetype k = exponentStart; k < i; ++k) exponent = std::min(exponent * 10 + (text[k].unicode() - u'0'), 1000000LL);
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  // The grammar above admits ASCII only; from_chars takes no leading "+".
  const std::string ascii = (text[0] == u'+' ? text.mid(1) : text).toLatin1().toStdString();
  double value = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
  if (end != ascii.data() + ascii.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // The place of the first significant digit tells too large (not a number we can hold)
    // from too small (a zero).
    long long lead = 0;
    qsizetype k = integerStart;
    while (k < integerStart + integerDigits && text[k] == u'0') ++k;
    if (k < integerStart + integerDigits) {
      lead = integerStart + integerDigits - k;
    } else {
      k = fractionStart;
      while (k < fractionStart + fractionDigits && text[k] == u'0') ++k;
      lead = -(k - fractionStart);
    }
    // Example: "1e400" has lead 1, and 1 + 400 > 0, so it is refused; "0.001e-400" has lead -2,
    // and -402 gives zero, keeping the sign.
    if (lead + exponent > 0) return std::nullopt;
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace vantrel
