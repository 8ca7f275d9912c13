#include "app/media/audio_section_parts.h"

#include "app/media/audio_panel_state.h"
#include "app/model/project.h"
#include "app/ui/fitting.h"
#include "app/ui/icons.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantrel::audio_parts {

QLabel* textLabel(const QString& text, look::Role role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  look::setRole(label, role);
  return label;
}

QPushButton* button(const QString& text, look::Role role, const QString& icon, QWidget* parent) {
  auto* b = new FittingButton(text, parent);
  look::setRole(b, role);
  if (!icon.isEmpty()) b->setIcon(icons::icon(icon, role == look::Role::FilledButton ? look::scheme().onPrimary : QColor()));
  return b;
}

QWidget* chipRow(const std::vector<std::pair<QString, QString>>& chips, std::map<QString, QPushButton*>& out,
                 std::function<void(const QString&)> chosen, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new FlowLayout(8, row);
  auto* group = new QButtonGroup(row);
  group->setExclusive(true);
  for (const auto& [key, label] : chips) {
    auto* chip = new QPushButton(label, row);
    chip->setCheckable(true);
    look::setRole(chip, look::Role::Chip);
    group->addButton(chip);
    layout->addWidget(chip);
    QObject::connect(chip, &QPushButton::clicked, row, [chosen, key = key] { chosen(key); });
    out[key] = chip;
  }
  return row;
}

void checkOnly(std::map<QString, QPushButton*>& chips, const QString& key) {
  for (auto& [k, chip] : chips) {
    const QSignalBlocker block(chip);
    chip->setChecked(k == key);
  }
}

QString contentOr(const AudioPanelState& state, const QString& key, const QString& fallback) {
  const Scene* scene = state.part();
  const QString* value = scene ? scene->content.find(key) : nullptr;
  return value ? *value : fallback;
}

void sectionColumn(QWidget* section) {
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
}

}  // namespace vantrel::audio_parts
