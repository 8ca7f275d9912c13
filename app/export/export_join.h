#pragma once

#include "app/export/windows_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace vantrel {

// The join started while the parts are still encoded: starting a program costs a noticeable
// fraction of a second here, and the join used to start only after the last part. It reads its
// segment list from a FIFO that is filled once every part is there. This side keeps the FIFO
// open for reading and writing, so neither open blocks and the join sees the end of the list only
// when it is closed here.
class WindowsExport::EarlyJoin {
 public:
  EarlyJoin() = default;
  EarlyJoin(const EarlyJoin&) = delete;
  EarlyJoin& operator=(const EarlyJoin&) = delete;
  ~EarlyJoin() { stop(); }

  // The join's list of part files in the working folder, and the join's arguments.
  static QString listPath(const QString& work);
  static QStringList arguments(const QString& work);

  // Without a FIFO (or with a list longer than the FIFO holds) the join runs at the end as before.
  void start(WindowsExport& owner, const QString& work, int parts);
  bool running() const { return process_ != nullptr; }
  // Hands the started join its list and waits for it as a run.
  void finish(const QByteArray& list);

 private:
  // The list must fit in the FIFO: nobody reads it if the join has already failed.
  static constexpr int kMaxParts = 1000;

  void stop();

  WindowsExport* owner_ = nullptr;
  std::shared_ptr<Process> process_;
  int fd_ = -1;
};

}  // namespace vantrel
