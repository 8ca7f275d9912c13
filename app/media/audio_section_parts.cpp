/*
 * Builds and drives the audio panel's small widgets. chipRow makes an exclusive row of checkable
 * chips and hands each button back through `out` by its key, so checkOnly can later mark one of
 * them from the panel state without firing handlers. contentOr reads the part's content with a
 * fallback. sectionColumn gives a section its zero-margin column.
 */
#include "app/media/audio_section_parts.h"

#include "app/media/audio_panel_state.h"
#include "app/model/project.h"
#include "app/ui/fitting.h"
#include "app/ui/page_parts.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantrel::audio_parts {

QWidget* chipRow(const std::vector<std::pair<QString, QString>>& chips, std::map<QString, QPushButton*>& out,
                 std::function<void(const QString&)> chosen, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new FlowLayout(8, row);
  auto* group = new QButtonGroup(row);
  // Exclusive grouping makes checking one chip uncheck the others, so the row shows at most one
  // choice.
  group->setExclusive(true);
  for (const auto& [key, label] : chips) {
    auto* chip = parts::button({}, label, look::Role::Chip, row);
    chip->setCheckable(true);
    group->addButton(chip);
    layout->addWidget(chip);
    // `clicked` comes only from the user, not from setChecked, so syncing the chips never calls
    // `chosen`; a repeated key replaces the earlier button in `out`.
    QObject::connect(chip, &QPushButton::clicked, row, [chosen, key = key] { chosen(key); });
    out[key] = chip;
  }
  return row;
}

void checkOnly(std::map<QString, QPushButton*>& chips, const QString& key) {
  for (auto& [k, chip] : chips) {
    // Blocking keeps toggled handlers quiet while the chips follow the state; a key not in the map
    // leaves every chip unchecked.
    const QSignalBlocker block(chip);
    chip->setChecked(k == key);
  }
}

QString contentOr(const AudioPanelState& state, const QString& key, const QString& fallback) {
  const Scene* scene = state.part();
  // No current part means the fallback.
  const QString* value = scene ? scene->content.find(key) : nullptr;
  return value ? *value : fallback;
}

void sectionColumn(QWidget* section) {
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
}

}  // namespace vantrel::audio_parts
