#include "app/ui/file_dialog.h"

#include <QFileDialog>
#include <QPromise>

#include <memory>

namespace vantrel {

QFuture<QString> askForFile(QWidget* parent, FileDialogMode mode, const QString& title, const QString& filter,
                            const QString& start) {
  auto promise = std::make_shared<QPromise<QString>>();
  promise->start();
  auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title, start, filter);
  dialog->setObjectName(QStringLiteral("fileDialog"));
  if (mode == FileDialogMode::Save)
    dialog->setAcceptMode(QFileDialog::AcceptSave);
  else
    dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int code) {
    const QStringList chosen = dialog->selectedFiles();
    promise->addResult(code == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
