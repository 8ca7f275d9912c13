#include "app/ui/file_dialog.h"

#include "app/core/promises.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace vantrel {

QString withSuffix(const QString& path, const QString& suffix) {
  if (suffix.isEmpty() || path.toLower().endsWith(QLatin1Char('.') + suffix.toLower())) return path;
  return path + QLatin1Char('.') + suffix;
}

namespace {

// A save dialog whose names get an ending. The dialog's own question about replacing a file would
// be about the name as typed, and its default suffix is not added to a name with a dot in it, so
// the question is asked here, about the file that will be written.
class SuffixedSaveDialog : public QFileDialog {
 public:
  SuffixedSaveDialog(QWidget* parent, const FileRequest& request)
      : QFileDialog(parent, request.title, request.start, request.filter), suffix_(request.suffix) {
    // A platform dialog would ask its own question, about the name as typed.
    setOptions(options() | QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder is opened, not chosen; the dialog does that.
    if (files.size() != 1 || QFileInfo(files.first()).isDir()) return QFileDialog::accept();
    const QFileInfo target(withSuffix(files.first(), suffix_));
    if (!target.exists()) return QFileDialog::accept();
    auto* ask = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                                QMessageBox::Yes | QMessageBox::No, this);
    ask->setDefaultButton(QMessageBox::No);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QMessageBox::finished, this, [this](int answer) {
      if (answer == QMessageBox::Yes) QFileDialog::accept();
    });
    ask->open();
  }

 private:
  QString suffix_;
};

}  // namespace

QFuture<QStringList> askForFiles(QWidget* parent, const FileRequest& request) {
  auto promise = promises::make<QStringList>();
  QWidget* over = parent ? parent->window() : nullptr;
  const bool suffixed = request.mode == FileDialogMode::Save && !request.suffix.isEmpty();
  auto* dialog = suffixed ? new SuffixedSaveDialog(over, request)
                          : new QFileDialog(over, request.title, request.start, request.filter);
  dialog->setObjectName(QStringLiteral("fileDialog"));
  if (request.mode == FileDialogMode::Save)
    dialog->setAcceptMode(QFileDialog::AcceptSave);
  else
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QString suffix = suffixed ? request.suffix : QString();
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise, suffix](int code) {
    QStringList files = code == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    for (QString& file : files) file = withSuffix(file, suffix);
    promise->addResult(files);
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
