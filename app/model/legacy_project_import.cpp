#include "app/model/legacy_project_import.h"

#include <QHash>

#include <filesystem>

#include "app/core/clock.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project.h"
#include "app/model/project_store.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// Rewrites every absolute path of an existing regular file to a numbered copy in the new draft's
// media folder, in document order; a path met again reuses its first copy.
class MediaGatherer {
 public:
  explicit MediaGatherer(QString media) : media_(std::move(media)) {}

  Json rewrite(const Json& value) {
    if (value.is_object()) {
      Json out = Json::object();
      for (const auto& [key, element] : value.items()) out[key] = rewrite(element);
      return out;
    }
    if (value.is_array()) {
      Json out = Json::array();
      for (const Json& element : value) out.push_back(rewrite(element));
      return out;
    }
    if (value.is_string()) {
      const QString text = QString::fromStdString(value.get<std::string>());
      if (const QString copy = copied(text); !copy.isEmpty()) return copy.toStdString();
    }
    return value;
  }

 private:
  QString copied(const QString& source) {
    if (const auto it = copies_.constFind(source); it != copies_.cend()) return it.value();
    if (!isAbsolutePathText(source)) return {};
    std::error_code ec;
    // Only regular files: a device or pipe named by a draft would never finish copying.
    if (!fs::is_regular_file(fs::path(source.toStdString()), ec)) return {};
    const QString name = QString::fromStdString(fs::path(source.toStdString()).filename().string());
    const qsizetype dot = name.lastIndexOf('.');
    QString ext;
    for (QChar c : dot < 0 ? name : name.mid(dot + 1))
      if (c.unicode() < 128 && c.isLetterOrNumber()) ext += c;
    const QString target = media_ + '/' + QString::number(copies_.size()) + '.' + ext;
    fs::copy_file(fs::path(source.toStdString()), fs::path(target.toStdString()));  // failure ends the import
    copies_.insert(source, target);
    return target;
  }

  QString media_;
  QHash<QString, QString> copies_;
};

}  // namespace

QFuture<QString> importLegacyProject(const QString& source, const QString& workspace) {
  return runInBackground([source, workspace] {
    const std::optional<Project> project = ProjectStore::loadFolder(source);
    if (!project) throw ProjectFormatError("Project unavailable");
    const QString dest = workspace + "/saved_projects/import-" + Clock::timestamp();
    fs::create_directories(fs::path(QString(dest + "/media").toStdString()));
    const Project imported = Project::fromJson(MediaGatherer(dest + "/media").rewrite(project->toJson()));
    ProjectStore::writeFolder(dest, imported.toJsonText());
    return dest;
  });
}

}  // namespace vantrel
