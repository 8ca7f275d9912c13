#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "json/json.h"

#include <functional>
#include <memory>
#include <string>

namespace vantrel::test {

// One HTTP reply as it came over the wire.
struct RawReply {
  int status = 0;  // 0: the connection ended without a reply
  QByteArray body;
  vantrel::Json json() const;
};

// A registration body with accepted terms and policies of version "1", password "secret1".
vantrel::Json registration(const std::string& mobile, const std::string& name = "Asha");

// A request for the API's `file` as it goes on the wire, with `extra` header lines.
QByteArray request(const QByteArray& method, const QByteArray& file, const QByteArray& body, const QByteArray& extra = {});

// Takes one whole reply off the front of `received`; status 0 while it is incomplete.
RawReply takeReply(QByteArray& received);

// The permission bits of `path`; 0 when it cannot be read.
unsigned modeOf(const QString& path);

// Makes `process`, when it starts, run as the user and group `id` of this machine (which takes root).
void runAs(QProcess& process, unsigned id);

// A vantrel-server process of the test's own, on 127.0.0.1 with a data folder of its own.
class ServerProcess {
 public:
  // `data` empty: a new temporary folder.
  explicit ServerProcess(QString data = {});
  ~ServerProcess();

  // The open-file limit of the server processes started from now on; 0 leaves it as it is.
  void limitOpenFiles(int files) { openFiles_ = files; }
  // Options given to the server processes started from now on, beside its folder and port.
  void addArguments(const QStringList& arguments) { arguments_ += arguments; }
  // Runs in the server's process before the program starts (system calls only).
  void setUpProcess(std::function<void()> setUp) { setUp_ = std::move(setUp); }
  // Starts the server and waits for its ready line; false when it ended first.
  bool start();
  // SIGTERM, then the exit code (-1 when it did not end normally).
  int stop();
  void kill();  // SIGKILL, waiting until it is gone
  // Whether the process is still there (it did not crash or end).
  bool running();
  qint64 pid() const { return process_.processId(); }

  const QString& data() const { return data_; }
  const QString& url() const { return url_; }
  const QString& authority() const { return authority_; }
  quint16 port() const;
  QByteArray standardError();
  // Whether the server's error output shows `text` within `ms`.
  bool errorOutputShows(const QByteArray& text, int ms);
  // Points the program's client at this server.
  void useEnvironment() const;

  // Runs a staff command on this data folder: its standard output, and the exit code.
  static std::pair<QByteArray, int> run(const QStringList& arguments);
  // The same, with its error output too.
  struct Outcome {
    QByteArray out;
    QByteArray err;
    int code;
  };
  static Outcome runFully(const QStringList& arguments);
  std::pair<QByteArray, int> admin(const QStringList& arguments) const;

  // One request on a connection of its own. `padding` bytes of 'a' follow `body`, sent piece by
  // piece, so a huge body needs no memory here; sending stops once the server answers or closes.
  RawReply send(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                const QByteArray& token = {}, qint64 padding = 0) const;
  RawReply post(const QByteArray& file, const vantrel::Json& body, const QByteArray& token = {}) const;

 private:
  std::unique_ptr<QTemporaryDir> temporary_;
  QString data_;
  QProcess process_;
  QString url_;
  QString authority_;
  int openFiles_ = 0;
  QStringList arguments_;
  std::function<void()> setUp_;
  QByteArray errors_;
};

}  // namespace vantrel::test
