// Opens the program's pages offscreen in the states that matter and writes one PNG per page and
// state, so every screen can be looked at without clicking through:
//
//   vantrel_page_tour OUT_FOLDER [NAME...]     (names pick entries; a name may be a prefix)
#include "tour.h"

#include "app/ui/look.h"
#include "tools/tool_help.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <map>

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_page_tour OUT_FOLDER [NAME...]\n  Writes one PNG per page and state into OUT_FOLDER; NAMEs pick pages.\n")) return 0;
  if (argc < 2) {
    std::fprintf(stderr, "usage: vantrel_page_tour OUT_FOLDER [NAME...]\n");
    return 2;
  }
  // A home of its own, so the tour never reads or changes the user's projects and settings.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vantrel-tour-XXXXXX"));
  if (!home.isValid()) return 1;
  const QString h = home.path();
  for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents", "/runtime"}) QDir().mkpath(h + sub);
  QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", h.toUtf8());
  qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
  qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Frames come through a video sink; the ffmpeg backend gives them without a window system.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  // Entries that talk to a server start the stand-in; nothing reaches the deployment's server.
  qputenv("VANTREL_SERVER_URL", "https://127.0.0.1:9");
  std::signal(SIGPIPE, SIG_IGN);

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::look::apply(app);

  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(out));
    return 1;
  }
  QStringList wanted;
  for (int i = 2; i < argc; ++i) wanted.push_back(QString::fromLocal8Bit(argv[i]));

  int written = 0;
  int matched = 0;
  for (const auto& [name, run] : vantrel::tour::registry()) {
    const bool pick = wanted.isEmpty() || std::any_of(wanted.begin(), wanted.end(),
                                                      [&](const QString& w) { return name.startsWith(w); });
    if (!pick) continue;
    ++matched;
    vantrel::tour::Tour tour(out, name);
    run(tour);
    for (const QString& file : tour.written()) std::printf("%s\n", qPrintable(file));
    written += int(tour.written().size());
  }
  if (matched == 0) {
    std::fprintf(stderr, "no tour entry matches; entries:");
    for (const auto& entry : vantrel::tour::registry()) std::fprintf(stderr, " %s", qPrintable(entry.first));
    std::fprintf(stderr, "\n");
    return 2;
  }
  return written > 0 ? 0 : 1;
}
