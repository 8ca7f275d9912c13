#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vantrel {

// Decodes outside input as UTF-8, refusing malformed bytes, overlong forms and encoded
// surrogates instead of replacing them. A leading byte-order mark is dropped.
std::optional<QString> decodeUtf8(QByteArrayView bytes);

}  // namespace vantrel
