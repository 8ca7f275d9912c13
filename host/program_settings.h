#pragma once

#include <QSettings>

namespace vantrel::host {

// The host's own settings file (~/.config/Corvail/Vantrel.conf): the window's placement and
// whether a login was saved.
inline QSettings programSettings() { return QSettings(QStringLiteral("Corvail"), QStringLiteral("Vantrel")); }

}  // namespace vantrel::host
