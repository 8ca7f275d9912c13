// Every library exports the repository root as an include folder, so a header-only include that runs
// against the layering would compile unnoticed. This reads every quoted include instead.
#include "tests/support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vantrel {
namespace {

// The engine core, lowest first: each may include only those before it.
const QStringList kCore = {"core", "model", "render", "media", "export"};

QByteArray readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The layer of a source file by its path from the repository root: "engine", "host", "server",
// "json" (the JSON type they share), "main" (the module's root) or the folder of app/. Empty for
// files outside these trees.
QString layerOf(const QString& path) {
  const QStringList parts = path.split('/');
  if (parts.size() < 2) return {};
  if (parts[0] == "engine" || parts[0] == "host" || parts[0] == "server" || parts[0] == "json") return parts[0];
  if (parts[0] != "app") return {};
  return parts.size() == 2 ? QStringLiteral("main") : parts[1];
}

// Folder -> folders it links, from `vantrel_module(NAME DEPS vantrel_X ...)` in app/*/CMakeLists.txt.
std::map<QString, std::set<QString>> declaredLinks(const QString& root) {
  static const QRegularExpression module(R"(vantrel_module\(\s*(\w+)([^)]*)\))");
  static const QRegularExpression dependency(R"(\bvantrel_(\w+))");
  std::map<QString, std::set<QString>> links;
  for (const QString& folder : QDir(root + "/app").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString text = QString::fromUtf8(readText(root + "/app/" + folder + "/CMakeLists.txt"));
    for (auto m = module.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      std::set<QString>& deps = links[match.captured(1)];
      for (auto d = dependency.globalMatch(match.captured(2)); d.hasNext();) deps.insert(d.next().captured(1));
    }
  }
  return links;
}

// Why `from` may not include `to`, or empty when it may.
QString ruleAgainst(const std::map<QString, std::set<QString>>& links, const QString& from, const QString& to) {
  if (from == to || to.isEmpty()) return {};
  if (from == "json") return "the JSON type includes only itself";
  if (to == "json") return {};
  // The account server and the program share only the wire.
  if (from == "server") return "the server includes only itself";
  if (to == "server") return "the program never includes the server";
  if (from == "engine") return "the engine includes only itself";
  if (from == "host") return to == "engine" ? QString() : "the host never includes the module";
  if (to == "host") return "the module reaches the host only through channels";
  if (to == "main") return "nothing includes the module's root";
  if (from == "ui") return to == "core" || to == "model" ? QString() : "ui includes only core and model";
  if (from == "main") return {};
  const qsizetype low = kCore.indexOf(from), high = kCore.indexOf(to);
  if (low >= 0 && high > low) return "a lower layer includes a higher one";
  if (to == "ui" && (from == "core" || from == "model")) return "a lower layer includes a higher one";
  if (const auto it = links.find(from); it == links.end() || !it->second.count(to))
    return "the folder's CMake file does not link it";
  return {};
}

QStringList layerViolations(const QString& root) {
  static const QRegularExpression include(R"(^\s*#\s*include\s*"([^"]+)\")", QRegularExpression::MultilineOption);
  const auto links = declaredLinks(root);
  QStringList out;
  std::map<std::pair<QString, QString>, QString> edges;  // (from, to) -> first file seen
  for (const char* tree : {"app", "engine", "host", "server", "json"}) {
    QDirIterator it(root + '/' + QLatin1String(tree), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next().mid(root.size() + 1);
      const QString from = layerOf(file);
      const QString text = QString::fromUtf8(readText(root + '/' + file));
      for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString target = m.next().captured(1);
        if (!target.contains('/')) continue;  // beside the file, or a generated moc file
        const QString to = layerOf(target);
        if (const QString why = ruleAgainst(links, from, to); !why.isEmpty())
          out << file + " includes " + target + ": " + why;
        if (!to.isEmpty() && to != from) edges.emplace(std::pair(from, to), file);
      }
    }
  }
  // A link nothing includes keeps a layer in the build that the folder does not use.
  for (const auto& [folder, deps] : links)
    for (const QString& dep : deps)
      if (!edges.count({folder, dep}))
        out << "app/" + folder + "/CMakeLists.txt links " + dep + ": the folder includes none of it";
  for (const auto& [edge, file] : edges)
    if (edge.first < edge.second && edges.count({edge.second, edge.first}))
      out << edge.first + " and " + edge.second + " include each other (" + file + ", " +
                 edges.at({edge.second, edge.first}) + ")";
  return out;
}

TEST(IncludeLayers, TheSourcesKeepTheLayers) {
  const QStringList violations = layerViolations(VANTREL_SOURCE_DIR);
  EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

// The checker itself, on small trees with one fault each; folders that do not exist are fine.
TEST(IncludeLayers, EachKindOfFaultIsFound) {
  struct Case {
    const char* file;
    const char* text;  // an include, or a CMake file's whole text
    const char* reason;
  };
  const Case cases[] = {
      {"app/model/a.h", "app/render/b.h", "a lower layer includes a higher one"},
      {"app/core/a.h", "app/ui/b.h", "a lower layer includes a higher one"},
      {"app/ui/a.h", "app/render/b.h", "ui includes only core and model"},
      {"app/ui/a.h", "engine/b.h", "ui includes only core and model"},
      {"host/a.cpp", "app/core/b.h", "the host never includes the module"},
      {"app/editor/a.cpp", "app/account/b.h", "the folder's CMake file does not link it"},
      {"app/media/a.cpp", "engine/b.h", "the folder's CMake file does not link it"},
      {"app/shell/a.cpp", "app/main.h", "nothing includes the module's root"},
      {"engine/a.h", "app/core/b.h", "the engine includes only itself"},
      {"server/rules/a.cpp", "app/core/b.h", "the server includes only itself"},
      {"server/a.cpp", "engine/b.h", "the server includes only itself"},
      {"json/a.h", "app/core/b.h", "the JSON type includes only itself"},
      {"app/account/a.cpp", "server/rules/b.h", "the program never includes the server"},
      {"host/a.cpp", "server/b.h", "the program never includes the server"},
      {"app/account/CMakeLists.txt", "vantrel_module(account DEPS vantrel_export Qt6::Network)",
       "links export: the folder includes none of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QTemporaryDir root;
    test::writeFile(root.path() + "/app/shell/CMakeLists.txt", "vantrel_module(shell DEPS vantrel_editor vantrel_engine)");
    test::writeFile(root.path() + "/app/shell/fine.cpp", "#include \"app/editor/x.h\"\n#include \"engine/y.h\"\n");
    QByteArray text(c.text);
    if (!QByteArray(c.file).endsWith(".txt")) text = "#include \"" + text + "\"\n";
    test::writeFile(root.path() + '/' + c.file, text);
    const QStringList found = layerViolations(root.path());
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found[0].endsWith(c.reason)) << found[0].toStdString();
  }
  QTemporaryDir root;
  test::writeFile(root.path() + "/app/editor/CMakeLists.txt", "vantrel_module(editor DEPS vantrel_account)");
  test::writeFile(root.path() + "/app/account/CMakeLists.txt", "vantrel_module(account DEPS vantrel_editor)");
  test::writeFile(root.path() + "/app/editor/a.cpp", "#include \"app/account/b.h\"\n");
  test::writeFile(root.path() + "/app/account/b.cpp", "#include \"app/editor/a.h\"\n");
  const QStringList found = layerViolations(root.path());
  ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
  EXPECT_TRUE(found[0].startsWith("account and editor include each other")) << found[0].toStdString();
}

}  // namespace
}  // namespace vantrel
