#include "app/core/host_channel.h"
#include "app/export/export_bridge.h"
#include "engine/module_entry.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <type_traits>

namespace {

// The platform's save dialog, window-modal over `parent`, answered without a nested event loop.
vantrel::ExportBridge::SaveDialog saveDialogOver(QWidget* parent) {
  return [parent = QPointer<QWidget>(parent)](const vantrel::ExportBridge::SaveRequest& request) {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title, request.proposedName,
                                   request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int result) {
      const QStringList files = dialog->selectedFiles();
      promise->addResult(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first())
                                                                         : std::nullopt);
      promise->finish();
    });
    dialog->open();
    return promise->future();
  };
}

// What the root builds once and hands to the pages; it lives as long as the window's content.
class RootServices : public QObject {
 public:
  explicit RootServices(QWidget* content)
      : QObject(content), exportBridge(vantrel::hostchannel::messenger(), saveDialogOver(content)) {}

  vantrel::ExportBridge exportBridge;
};

}  // namespace

// The module's single entry point, called by the host once its window exists. The module keeps
// its end of the link for the subsystems that call the host.
extern "C" Q_DECL_EXPORT int vantrelAppMain(vantrel::engine::Messenger* messenger, QWidget* content, int /*argc*/,
                                            char** /*argv*/) {
  if (!messenger || !content) return 1;
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::hostchannel::setMessenger(messenger);
  new RootServices(content);

  auto* layout = new QVBoxLayout(content);
  auto* root = new QLabel(QStringLiteral("Vantrel"), content);
  root->setAlignment(Qt::AlignCenter);
  layout->addWidget(root);
  return 0;
}

static_assert(std::is_same_v<decltype(&vantrelAppMain), vantrel::engine::ModuleEntry>);
