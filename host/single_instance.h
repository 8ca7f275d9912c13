#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace vantrel::host {

// One running program per user. The first start listens under a per-user name; a later start
// reaches it, asks it to bring its window forward and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Role {
    Primary,    // this process runs the program and is told about later starts
    Secondary,  // another instance runs and has been asked to come forward
    Unguarded,  // no private name, or it could not be taken: run without the guard
  };

  explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);

  // "VantrelDesktop-" and the user's id, in the user's private runtime folder, where no other user
  // can take the name first; empty when that folder is missing or not private.
  static QString defaultServerName();

  Role start();
  // Stops answering later starts: from the moment the window closes, a later start is the program.
  void stop();

 Q_SIGNALS:
  void activationRequested();

 private:
  bool askRunningInstanceToActivate() const;

  QString name_;
  QLocalServer server_;
};

}  // namespace vantrel::host
