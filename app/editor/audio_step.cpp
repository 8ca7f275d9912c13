#include "app/editor/editor_steps.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

void buildAudioStep(StepContext& c) {
  if (c.services.audioPanel) {
    c.column->addWidget(c.services.audioPanel(c.state, c.root));
    return;
  }
  auto* placeholder =
      ew::label(QStringLiteral("Narration, voices and music are added here."), QStringLiteral("small"), c.root);
  placeholder->setObjectName(QStringLiteral("audioPlaceholder"));
  c.column->addWidget(placeholder);
}

}  // namespace vantrel
