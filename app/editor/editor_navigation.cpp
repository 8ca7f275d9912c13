/*
 * Holds the fixed texts of the editor's four steps and the widgets that show them. editorStep and
 * editorStepHint pick strings by step number. EditorSteps lays four checkable buttons in a grid
 * that switches between one row of four and two rows of two as its width or the text scale
 * changes. EditorStepHint shows one step's hint as a bold title over spaced caption text.
 */
#include "app/editor/editor_navigation.h"
#include "app/ui/look.h"

#include "app/editor/editor_widgets.h"
#include "app/ui/page_parts.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

const EditorStep& editorStep(int step) {
  static const EditorStep steps[4] = {
      {QStringLiteral("Photos / video"), QStringLiteral("perm_media"), QStringLiteral("Next: text")},
      {QStringLiteral("Text"), QStringLiteral("title"), QStringLiteral("Next: voice & music")},
      {QStringLiteral("Audio"), QStringLiteral("library_music"), QStringLiteral("Next: branding")},
      {QStringLiteral("Branding"), QStringLiteral("branding_watermark"), QStringLiteral("Preview full video")},
  };
  // Out-of-range numbers are clamped, so -1 gives the first step and 7 gives "Branding".
  return steps[std::clamp(step, 0, 3)];
}

// Steps 1 to 3 have fixed hints. Step 0, like any other number, picks among the media hints in
// order: images theme, then two frames, then whether clips exist.
StepHint editorStepHint(int step, bool imagesTheme, bool twoFrames, bool hasClips) {
  switch (step) {
    case 1:
      return {QStringLiteral("Write your story"),
              QStringLiteral("Edit the titles below. Tap the sliders beside a field for font, colour and animation.")};
    case 2:
      return {QStringLiteral("Voice & background music"),
              QStringLiteral("Record your voice, test the recording or add music. Adjust the mix before previewing.")};
    case 3:
      return {QStringLiteral("Make it your channel"),
              QStringLiteral("Add your logo and reporter photo. Move and resize them in the preview.")};
    // This case catches 0 and any number outside 1 to 3.
    default:
      break;
  }
  if (imagesTheme)
    return {QStringLiteral("Add your images"),
            QStringLiteral("Choose images, then set how many seconds each one stays on screen.")};
  if (twoFrames)
    return {QStringLiteral("Choose media for both frames"),
            QStringLiteral("Frame 1 and Frame 2 match the labels in the preview. Add a photo or video to each.")};
  if (hasClips)
    return {QStringLiteral("Add your photos or videos"),
            QStringLiteral("Media added. Next, tap Text to edit your headline. You can still add or replace clips below.")};
  return {QStringLiteral("Add your photos or videos"),
          QStringLiteral("Select photos or videos from your computer. Then move to Text to add your headline.")};
}

int stepButtonsPerRow(double width, double scaledTwelvePixels) {
  // Both conditions must hold. For example, width 360 at scale 1 gives 12 ≤ 16, so 4; width 360 at
  // scale 1.5 gives 18, so 2; width 300 always gives 2.
  return width >= 340 && scaledTwelvePixels <= 16 ? 4 : 2;
}

EditorSteps::EditorSteps(int step, std::function<void(int)> onSelect, QWidget* parent) : QWidget(parent) {
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(8);
  for (int i = 0; i < 4; ++i) {
    // Four to a row in a narrow column: the label takes two lines there.
    auto* b = new FittingToolButton(2, this);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Only the current step's icon takes the onPrimary colour; the others pass an empty QColor.
    b->setIcon(ew::icon(editorStep(i).icon, i == step ? look::scheme().onPrimary : QColor()));
    b->setIconSize(QSize(22, 22));
    b->setText(QString::number(i + 1) + QStringLiteral(". ") + editorStep(i).label);
    b->setAccessibleName(b->text());
    b->setCheckable(true);
    b->setChecked(i == step);
    look::setRole(b, look::Role::Segment);
    if (i == step) {
      // The current step is filled with the primary colour.
      const auto& scheme = look::scheme();
      b->setStyleSheet(QStringLiteral("QToolButton{background:%1;color:%2;border-color:%1;}")
                           .arg(scheme.primary.name(), scheme.onPrimary.name()));
      b->setAccessibleDescription(QStringLiteral("selected"));
    }
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(60);
    // With no onSelect every button is disabled, so the row only shows where the user stands.
    b->setEnabled(bool(onSelect));
    connect(b, &QToolButton::clicked, this, [b, i, step, onSelect] {
      // A click toggles a checkable button, so its check is reset to whether it is the current
      // step; only onSelect can change the step.
      b->setChecked(i == step);
      if (onSelect) onSelect(i);
    });
    buttons_[i] = b;
  }
  place();
}

void EditorSteps::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void EditorSteps::place() {
  // Before the widget has a width, 400 is assumed.
  const int perRow = stepButtonsPerRow(width() > 0 ? width() : 400, 12 * ew::textScale());
  // perRow_ starts at 0, so the first call always places the buttons, and later calls move them
  // only when the count per row changes.
  if (perRow == perRow_) return;
  perRow_ = perRow;
  for (auto* b : buttons_) grid_->removeWidget(b);
  // For example, with two per row, button 3 goes to row 1, column 1.
  for (int i = 0; i < 4; ++i) grid_->addWidget(buttons_[i], i / perRow, i % perRow);
}

EditorStepHint::EditorStepHint(int step, bool imagesTheme, bool twoFrames, bool hasClips, QWidget* parent)
    : QWidget(parent) {
  const StepHint hint = editorStepHint(step, imagesTheme, twoFrames, hasClips);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // The medium title size made bold; the small body text with lines 1.4 times its size apart.
  QLabel* title = parts::text(hint.title, look::Role::Body, this);
  look::setFont(title, 16, QFont::Bold);
  layout->addWidget(title);
  layout->addWidget(parts::spacedText(hint.text, look::Role::Caption, 1.4, this));
}

}  // namespace vantrel
