/*
 * Fills the audio step's column with the panel the services supply or, when they supply none, a
 * single caption saying what is added there.
 */
#include "app/editor/editor_steps.h"

#include "app/editor/editor_ops.h"
#include "app/editor/editor_widgets.h"
#include "app/ui/page_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

void buildAudioStep(StepContext& c) {
  if (c.services.audioPanel) {
    c.column->addWidget(c.services.audioPanel(c.state, c.root));
    return;
  }
  auto* placeholder =
      parts::text(QStringLiteral("Narration, voices and music are added here."), look::Role::Caption, c.root);
  placeholder->setObjectName(QStringLiteral("audioPlaceholder"));
  c.column->addWidget(placeholder);
}

}  // namespace vantrel
