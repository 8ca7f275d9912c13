#pragma once

#include "app/ui/look.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QPushButton;
class QWidget;

namespace vantrel {

class AudioPanelState;

// The small widgets the audio panel's sections are built of.
namespace audio_parts {

// A row of checkable chips, one per key; choosing one calls `chosen` with its key.
QWidget* chipRow(const std::vector<std::pair<QString, QString>>& chips, std::map<QString, QPushButton*>& out,
                 std::function<void(const QString&)> chosen, QWidget* parent);
void checkOnly(std::map<QString, QPushButton*>& chips, const QString& key);
// The part's content under `key`, or `fallback` when it has none.
QString contentOr(const AudioPanelState& state, const QString& key, const QString& fallback);
// A zero-margin column for a section's widgets, spaced as the panel spaces its sections.
void sectionColumn(QWidget* section);

}  // namespace audio_parts
}  // namespace vantrel
