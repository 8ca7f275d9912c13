/*
 * Runs the real server program as a child process and talks to it over raw HTTP on TLS.
 * ServerProcess starts the program on a data folder with port 0 and reads its ready line to learn
 * the URL and certificate authority. Each later request goes on a fresh connection that trusts
 * that authority. stop or kill end the process, and the destructor kills it if it is still
 * running. The free functions build request text and split replies off a received buffer, and run,
 * runFully and admin launch separate short runs of the program.
 */
#include "tests/server/server_process.h"

#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <QFile>

#include <csignal>
#include <grp.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <stdexcept>

namespace vantrel::test {

vantrel::Json registration(const std::string& mobile, const std::string& name) {
  return {{"action", "register"}, {"mobile", mobile}, {"password", "secret1"}, {"name", name},
          {"accepted_terms", true}, {"terms_version", "1"}, {"privacy_version", "1"}};
}

QByteArray request(const QByteArray& method, const QByteArray& file, const QByteArray& body, const QByteArray& extra) {
  // `extra` sits between the fixed headers and Content-Length, so each of its lines must end in
  // CRLF; Content-Length counts only `body`.
  return method + " /vantrel/api/v1/" + file + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
         extra + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

RawReply takeReply(QByteArray& received) {
  RawReply reply;
  const qsizetype end = received.indexOf("\r\n\r\n");
  if (end < 0) return reply;
  qint64 length = 0;
  for (const QByteArray& line : received.left(end).split('\n'))
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
  // Until the whole body has arrived, the buffer is left untouched and status stays 0, so the
  // caller can append more and call again.
  if (received.size() < end + 4 + length) return reply;
  // The status is the second space-separated word of the buffer, for example 200 in "HTTP/1.1 200
  // OK".
  reply.status = received.split(' ').value(1).toInt();
  reply.body = received.mid(end + 4, length);
  // Removing this reply leaves any following reply at the front for the next call.
  received.remove(0, end + 4 + length);
  return reply;
}

unsigned modeOf(const QString& path) {
  struct stat info {};
  // 07777 keeps the permission bits together with setuid, setgid and sticky; a failed stat gives
  // 0.
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void runAs(QProcess& process, unsigned id) {
  process.setChildProcessModifier([id] {
    // Groups are changed first, because once the user id is no longer root they can no longer be
    // changed. Any failure ends the child with code 126 before the program runs.
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(126);
  });
}

vantrel::Json RawReply::json() const {
  return vantrel::Json::parse(body.toStdString(), nullptr, false);
}

ServerProcess::ServerProcess(QString data) : data_(std::move(data)) {
  if (data_.isEmpty()) {
    // The temporary folder lives as long as this object, and the server is given a path inside it.
    temporary_ = std::make_unique<QTemporaryDir>();
    data_ = temporary_->path() + "/server";
  }
}

ServerProcess::~ServerProcess() {
  if (process_.state() != QProcess::NotRunning) kill();
}

bool ServerProcess::start() {
  // The modifier runs in the child before the program starts, so it captures copies of the limit
  // and the hook. The limit sets both the soft and the hard value.
  process_.setChildProcessModifier([files = rlim_t(openFiles_), setUp = setUp_] {
    if (files > 0) {
      const rlimit limit{files, files};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (setUp) setUp();
  });
  // Port 0 lets the server choose a port; the real one comes back in the ready line's URL.
  process_.start(QStringLiteral(VANTREL_SERVER_PROGRAM), QStringList{"--data", data_, "--port", "0"} + arguments_);
  if (!process_.waitForStarted(30000)) return false;
  QByteArray line;
  QDeadlineTimer deadline(120000);
  // Reads until a full line arrives, the 120 s deadline passes, or the process stops running.
  while (!line.contains('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
    process_.waitForReadyRead(1000);
    line += process_.readAllStandardOutput();
  }
  const QList<QByteArray> words = line.trimmed().split(' ');
  // The line must be exactly three words: "ready", the URL, and the authority, which send loads as
  // a CA certificate file.
  if (words.size() != 3 || words[0] != "ready") return false;
  url_ = QString::fromUtf8(words[1]);
  authority_ = QString::fromUtf8(words[2]);
  return true;
}

int ServerProcess::stop() {
  ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
  if (!process_.waitForFinished(60000) || process_.exitStatus() != QProcess::NormalExit) return -1;
  return process_.exitCode();
}

void ServerProcess::kill() {
  process_.kill();
  process_.waitForFinished(60000);
}

bool ServerProcess::running() {
  // waitForFinished(0) lets a pending exit be processed, so a process that has just ended is not
  // reported as running.
  return process_.state() == QProcess::Running && !process_.waitForFinished(0);
}

quint16 ServerProcess::port() const { return static_cast<quint16>(QUrl(url_).port()); }

// Output accumulates in errors_, so each call returns everything the server has written to its
// error output so far.
QByteArray ServerProcess::standardError() { return errors_ += process_.readAllStandardError(); }

bool ServerProcess::errorOutputShows(const QByteArray& text, int ms) {
  // Switching to the error channel makes waitForReadyRead wake for error output; the read channel
  // goes back to standard output afterwards.
  process_.setReadChannel(QProcess::StandardError);
  QDeadlineTimer deadline(ms);
  while (!standardError().contains(text) && !deadline.hasExpired() && process_.state() == QProcess::Running)
    process_.waitForReadyRead(100);
  process_.setReadChannel(QProcess::StandardOutput);
  return errors_.contains(text);
}

void ServerProcess::useEnvironment() const {
  // qputenv changes this test process's own environment, which child processes started afterwards
  // inherit.
  qputenv("VANTREL_SERVER_URL", url_.toUtf8());
  qputenv("VANTREL_SERVER_CA", authority_.toUtf8());
}

std::pair<QByteArray, int> ServerProcess::run(const QStringList& arguments) {
  Outcome outcome = runFully(arguments);
  return {outcome.out, outcome.code};
}

ServerProcess::Outcome ServerProcess::runFully(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(VANTREL_SERVER_PROGRAM), arguments);
  // Throws after 120 s; a crashed run reports code -1.
  if (!process.waitForFinished(120000)) throw std::runtime_error("vantrel-server did not finish");
  return {process.readAllStandardOutput(), process.readAllStandardError(),
          process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

std::pair<QByteArray, int> ServerProcess::admin(const QStringList& arguments) const {
  return run(QStringList{"--data", data_} + arguments);
}

RawReply ServerProcess::send(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                             const QByteArray& token, qint64 padding) const {
  QSslSocket socket;
  QSslConfiguration tls = socket.sslConfiguration();
  tls.addCaCertificates(authority_);
  socket.setSslConfiguration(tls);
  socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port());
  if (!socket.waitForEncrypted(60000)) throw std::runtime_error("no TLS connection to the server");
  QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  if (!token.isEmpty()) head += "Authorization: Bearer " + token + "\r\n";
  // Content-Length declares the body and the padding together.
  head += "Content-Length: " + QByteArray::number(body.size() + padding) + "\r\n\r\n";
  socket.write(head + body);
  QByteArray received;
  // Padding goes out 1 MiB at a time, waiting whenever more than 4 MiB is queued, so memory stays
  // bounded however large the padding is.
  const QByteArray piece(1 << 20, 'a');
  for (qint64 left = padding; left > 0 && socket.state() == QAbstractSocket::ConnectedState;) {
    const qint64 size = std::min<qint64>(left, piece.size());
    socket.write(piece.constData(), size);
    left -= size;
    while (socket.bytesToWrite() > (4 << 20) && socket.state() == QAbstractSocket::ConnectedState)
      socket.waitForBytesWritten(1000);
    received += socket.readAll();
    // A header terminator means the server has already answered, so the rest of the padding is not
    // sent.
    if (received.contains("\r\n\r\n")) break;
  }
  // Read until the whole declared body is in, or the server closes.
  QDeadlineTimer deadline(120000);
  while (!deadline.hasExpired()) {
    received += socket.readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end >= 0) {
      qint64 length = -1;
      for (const QByteArray& line : received.left(end).split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      // Stops once the declared body is in. Without a Content-Length it waits for the server to
      // close or for the deadline.
      if (length >= 0 && received.size() >= end + 4 + length) break;
    }
    if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) break;
    socket.waitForReadyRead(1000);
  }
  RawReply reply;
  const qsizetype end = received.indexOf("\r\n\r\n");
  if (end < 0) return reply;
  reply.status = received.split(' ').value(1).toInt();
  // The body is everything after the headers, not cut to Content-Length as it is in takeReply.
  reply.body = received.mid(end + 4);
  return reply;
}

RawReply ServerProcess::post(const QByteArray& file, const vantrel::Json& body, const QByteArray& token) const {
  return send("POST", "/vantrel/api/v1/" + file, QByteArray::fromStdString(body.dump()), token);
}

}  // namespace vantrel::test
