#include "app/core/host_channel.h"
#include "engine/module_entry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <type_traits>

// The module's single entry point, called by the host once its window exists. The module keeps
// its end of the link for the subsystems that call the host.
extern "C" Q_DECL_EXPORT int vantrelAppMain(vantrel::engine::Messenger* messenger, QWidget* content, int /*argc*/,
                                            char** /*argv*/) {
  if (!messenger || !content) return 1;
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::hostchannel::setMessenger(messenger);

  auto* layout = new QVBoxLayout(content);
  auto* root = new QLabel(QStringLiteral("Vantrel"), content);
  root->setAlignment(Qt::AlignCenter);
  layout->addWidget(root);
  return 0;
}

static_assert(std::is_same_v<decltype(&vantrelAppMain), vantrel::engine::ModuleEntry>);
