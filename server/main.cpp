// vantrel-server: the product's account server on this computer.
#include "server/admin.h"
#include "server/certificates.h"
#include "server/https_server.h"
#include "server/socket_owner.h"
#include "server/sqlite_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <optional>
#include <sys/resource.h>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vantrel::server;

const char kUsage[] =
    "Usage: vantrel-server [--data DIR] [--port N] [--log] [--serve-all-users]\n"
    "       vantrel-server [--data DIR] COMMAND [ARGUMENTS...]\n"
    "\n"
    "Serves the Vantrel account API and feeds over HTTPS on 127.0.0.1 and prints one line,\n"
    "\"ready URL CA-FILE\", once it accepts connections. Point the program at it with\n"
    "VANTREL_SERVER_URL=URL and VANTREL_SERVER_CA=CA-FILE. SIGTERM ends it. It serves only the\n"
    "user who started it: a connection of another user of this computer is closed unanswered.\n"
    "\n"
    "  --data DIR  its data folder (default: $XDG_DATA_HOME/vantrel-server)\n"
    "  --port N    the port to listen on (default 0: any free port)\n"
    "  --log       write its output to server.log in its data folder\n"
    "  --serve-all-users\n"
    "              serve every user of this computer, for one server its users share; each\n"
    "              user then has a share of its hashing, large uploads and registrations\n"
    "\n";

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "vantrel-server: %s\n", message.c_str());
  return 1;
}

// Said at start, where no connection's owner can be learned.
std::string ownersUnknown(bool serveAllUsers) {
  return std::string("vantrel-server: cannot learn which user of this computer holds a connection (the kernel's "
                     "sock_diag and /proc/net/tcp both refused): ") +
         (serveAllUsers ? "every user's password checks and uploads share one turn and one budget"
                        : "every connection will be closed unanswered; --serve-all-users serves them all");
}

// Room for as many connections as the open-file limit allows, beside the files and threads of the
// server itself.
ServerLimits limits(bool serveAllUsers) {
  rlimit files{};
  ServerLimits limits;
  limits.serveAllUsers = serveAllUsers;
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return limits;
  files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
  ::setrlimit(RLIMIT_NOFILE, &files);
  ::getrlimit(RLIMIT_NOFILE, &files);
  limits.connections = static_cast<int>(std::clamp<rlim_t>(files.rlim_cur, 112, 4096) - 96);
  limits.connections = std::min(limits.connections, 1024);
  return limits;
}

// The data folder: made for the server alone, private from its first moment, when it is missing.
// Made and checked in one step, so no folder another user makes in between is taken for it. One
// of another user, or that others can write to, is refused and never changed, for it may be
// shared; one of this user's that others can read is made private.
std::optional<std::string> prepareData(const QString& data) {
  const QFileInfo info(QDir::cleanPath(data));
  if (!QDir().mkpath(info.absolutePath())) return "cannot make " + info.absolutePath().toStdString();
  const QByteArray path = QFile::encodeName(info.absoluteFilePath());
  const std::string name = data.toStdString();
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return "cannot make " + name + ": " + std::strerror(errno);
  struct stat folder {};
  if (::stat(path.constData(), &folder) != 0) return "cannot read " + name + ": " + std::strerror(errno);
  if (!S_ISDIR(folder.st_mode)) return name + " is not a folder";
  if (folder.st_uid != ::geteuid())
    return "the data folder " + name + " belongs to another user; give a folder of your own with --data";
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "the data folder " + name +
           " can be written by other users; give a folder of your own with --data (or remove their write access)";
  if ((folder.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
    return "cannot make " + name + " private: " + std::strerror(errno);
  return std::nullopt;
}

// Sends the server's output to server.log in its data folder, private like the folder.
std::optional<std::string> logToData(const QString& data) {
  const QByteArray path = QFile::encodeName(data + "/server.log");
  const int log = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (log < 0) return "cannot open " + path.toStdString() + ": " + std::strerror(errno);
  const bool done = ::fchmod(log, 0600) == 0 && ::dup2(log, STDOUT_FILENO) >= 0 && ::dup2(log, STDERR_FILENO) >= 0;
  const int error = errno;
  ::close(log);
  if (!done) return "cannot log to " + path.toStdString() + ": " + std::strerror(error);
  return std::nullopt;
}

int serve(const QString& data, quint16 port, bool serveAllUsers, const std::optional<std::string>& warning) {
  QLockFile lock(data + "/server.lock");
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0)) {
    qint64 pid = 0;
    QString host, app;
    lock.getLockInfo(&pid, &host, &app);
    return fail("another vantrel-server (pid " + std::to_string(pid) + ") uses " + data.toStdString());
  }
  const TlsFiles tls = ensureCertificates(data);
  {
    // Makes or updates the tables before any worker opens them, and refuses a damaged file rather
    // than serving from it.
    SqliteStore store(data + "/vantrel.sqlite");
    if (const std::optional<std::string> damage = store.damage()) return fail(*damage);
  }
  if (warning) {
    std::fprintf(stderr, "%s\n", warning->c_str());
    std::fflush(stderr);
  }
  HttpsServer server(data + "/vantrel.sqlite", tls, limits(serveAllUsers));
  const quint16 listening = server.start(port);
  if (listening == 0) return fail("cannot listen on 127.0.0.1 port " + std::to_string(port));

  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return fail("no socket pair for signals");
  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  const QString url = QStringLiteral("https://127.0.0.1:%1").arg(listening);
  // Where scripts find a running server: its address, authority and process.
  QSaveFile found(data + "/server.url");
  if (found.open(QIODevice::WriteOnly)) {
    found.write((url + ' ' + tls.authority + ' ' + QString::number(::getpid()) + '\n').toUtf8());
    found.commit();
  }
  std::printf("ready %s %s\n", url.toUtf8().constData(), tls.authority.toUtf8().constData());
  std::fflush(stdout);
  const int code = QCoreApplication::exec();
  QFile::remove(data + "/server.url");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  ::umask(077);  // the data folder holds keys and password hashes
  // Large buffers (request bodies, password hashes) go back to the system when freed, so memory
  // returns once a burst has passed.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  QCoreApplication app(argc, argv);
  QString data;
  long port = 0;
  bool log = false;
  bool serveAllUsers = false;
  QStringList command;
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (!command.isEmpty()) {
      command << a;
    } else if (a == "--help" || a == "-h") {
      std::printf("%s%s", kUsage, kAdminHelp);
      return 0;
    } else if (a == "--data" && i + 1 < arguments.size()) {
      data = arguments[++i];
    } else if (a == "--log") {
      log = true;
    } else if (a == "--serve-all-users") {
      serveAllUsers = true;
    } else if (a == "--port" && i + 1 < arguments.size()) {
      bool ok = false;
      port = arguments[++i].toLong(&ok);
      if (!ok || port < 0 || port > 65535) return fail("not a port: " + arguments[i].toStdString());
    } else if (a.startsWith('-')) {
      std::fprintf(stderr, "vantrel-server: unknown option %s\n\n%s", a.toUtf8().constData(), kUsage);
      return 2;
    } else {
      command << a;
    }
  }
  if (data.isEmpty()) data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vantrel-server";
  if (const std::optional<std::string> refused = prepareData(data)) return fail(*refused);
  data = QDir(data).absolutePath();
  // Said on the terminal that starts it, and again in its log.
  std::optional<std::string> warning;
  if (command.isEmpty() && !ownersKnown()) {
    warning = ownersUnknown(serveAllUsers);
    if (log) std::fprintf(stderr, "%s\n", warning->c_str());
  }
  if (log)
    if (const std::optional<std::string> failed = logToData(data)) return fail(*failed);
  try {
    if (command.isEmpty()) return serve(data, static_cast<quint16>(port), serveAllUsers, warning);
    SqliteStore store(data + "/vantrel.sqlite");
    return runAdminCommand(store, command, stdout, stderr);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
