#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vantrel {

// The shortest decimal text that reads back as the same double, in fixed notation with "."
// whatever the locale, and ".0" when it has no point: 5 -> "5.0", 0.0001 -> "0.0001",
// 1e21 -> "1000000000000000000000.0". For command lines and filter graphs. Non-finite values
// give "nan", "inf" and "-inf", which parseFiniteDecimal refuses.
QString formatDecimal(double value);

// A finite number written in decimal: optional sign, digits with an optional point and an
// optional exponent, surrounding white space allowed. "nan", "inf", hexadecimal, empty text and
// values too large for a double give nothing; values too small become 0.
std::optional<double> parseFiniteDecimal(QStringView text);

}  // namespace vantrel
