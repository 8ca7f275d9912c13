#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

namespace vantrel {

// Pictures of the editor's preview, decoded off the UI thread at bounded widths and kept by key, so
// that painting never reads a file. A key is a file path or "asset:" and an asset path.
class PreviewImages : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The picture when it is ready; otherwise a null image, and the decode starts (once per key).
  QImage get(const QString& key, int maxWidth = 1280);
  // Whether a key's decode ended without a picture.
  bool failed(const QString& key) const { return failed_.contains(key); }
  // Waits for every decode started so far (tests and tools).
  void waitForAll();

 Q_SIGNALS:
  void ready();

 private:
  QHash<QString, QImage> images_;
  QSet<QString> pending_;
  QSet<QString> failed_;
  int running_ = 0;
};

}  // namespace vantrel
