#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace vantrel::engine {
class Messenger;
}

// The module's single entry point, called by the host once its window exists.
extern "C" Q_DECL_EXPORT int vantrelAppMain(vantrel::engine::Messenger* /*messenger*/, QWidget* contentArea,
                                            int /*argc*/, char** /*argv*/) {
  auto* layout = new QVBoxLayout(contentArea);
  auto* root = new QLabel(QStringLiteral("Vantrel"), contentArea);
  root->setAlignment(Qt::AlignCenter);
  layout->addWidget(root);
  return 0;
}
