#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QToolButton;

namespace vantrel {

// The four steps of the editor.
struct EditorStep {
  QString label;
  QString icon;
  QString nextText;
};
const EditorStep& editorStep(int step);

struct StepHint {
  QString title;
  QString text;
};
StepHint editorStepHint(int step, bool imagesTheme, bool twoFrames, bool hasClips);

// Four buttons to a row when there is room and text is not scaled up, else two.
int stepButtonsPerRow(double width, double scaledTwelvePixels);

// The row of step buttons. Without onSelect every button is disabled.
class EditorSteps : public QWidget {
  Q_OBJECT
 public:
  EditorSteps(int step, std::function<void(int)> onSelect, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  QGridLayout* grid_;
  QToolButton* buttons_[4] = {};
  int perRow_ = 0;
};

// The title and hint text of the current step.
class EditorStepHint : public QWidget {
 public:
  EditorStepHint(int step, bool imagesTheme, bool twoFrames, bool hasClips, QWidget* parent = nullptr);
};

}  // namespace vantrel
