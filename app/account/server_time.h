#pragma once

#include <QString>

#include "app/core/json_values.h"

#include <optional>

namespace vantrel {

// A time the server sends ("2026-01-05 09:30:00", UTC without a zone; a zone it does carry is
// honoured) as every account page shows it, in local time: "Mon, Jan 5 · 3:07 PM". None when the
// value is not such a text.
std::optional<QString> serverTimeText(const Json& value);

}  // namespace vantrel
