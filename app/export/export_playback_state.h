#pragma once

#include "app/export/export_client.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vantrel {

// The player page's save and share, apart from the player itself.
class ExportPlaybackState : public QObject {
  Q_OBJECT

 public:
  ExportPlaybackState(QString path, ExportClient& client, QObject* parent = nullptr);

  const QString& path() const { return path_; }
  bool busy() const { return busy_; }
  bool saved() const { return saved_; }
  const std::optional<QString>& failure() const { return failure_; }
  void setFailure(const QString& text);
  bool canSave() const { return !busy_ && !saved_ && !failure_; }

  void saveToGallery();
  void share();

 Q_SIGNALS:
  void changed();
  void message(const QString& text);
  // The video should stop before the dialog or file manager opens.
  void pauseRequested();

 private:
  QString path_;
  ExportClient& client_;
  bool busy_ = false;
  bool saved_ = false;
  std::optional<QString> failure_;
};

}  // namespace vantrel
