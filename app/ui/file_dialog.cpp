#include "app/ui/file_dialog.h"

#include "app/core/promises.h"

#include <QFileDialog>

namespace vantrel {

QFuture<QStringList> askForFiles(QWidget* parent, const FileRequest& request) {
  auto promise = promises::make<QStringList>();
  auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title, request.start, request.filter);
  dialog->setObjectName(QStringLiteral("fileDialog"));
  if (request.mode == FileDialogMode::Save)
    dialog->setAcceptMode(QFileDialog::AcceptSave);
  else
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int code) {
    promise->addResult(code == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

QFuture<QString> firstFile(QFuture<QStringList> chosen) {
  return chosen.then(QtFuture::Launch::Sync,
                     [](const QStringList& files) { return files.isEmpty() ? QString() : files.first(); });
}

}  // namespace vantrel
