#include "app/model/project_text_cache.h"

namespace vantrel {

namespace {

std::string compactText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

QByteArray ProjectTextCache::write(const Project& project) {
  scenes_.resize(project.scenes.size());
  // A compact array is its elements' texts between brackets, joined by commas.
  std::string sceneList = "[";
  for (size_t i = 0; i < project.scenes.size(); ++i) {
    std::optional<Written>& kept = scenes_[i];
    if (!kept || !(kept->scene == project.scenes[i]))
      kept = Written{project.scenes[i], compactText(project.scenes[i].toJson())};
    if (i > 0) sceneList += ',';
    sceneList += kept->text;
  }
  sceneList += ']';

  // The project's own keys, written by the project from a copy with one plain part in place of its parts.
  Project shell;
  shell.name = project.name;
  shell.canvasAspect = project.canvasAspect;
  shell.activeScene = project.activeScene;
  shell.favorites = project.favorites;
  shell.scenes = {Scene(Scene::Args{.theme = project.scenes.front().theme})};
  Json json = shell.toJson();
  json["scenes"] = Json::array();
  std::string whole = compactText(json);
  // Inside a string every quote is escaped, so the bare key with its empty list occurs only as the key.
  static const std::string kEmpty = "\"scenes\":[]";
  const size_t at = whole.find(kEmpty);
  whole.replace(at + kEmpty.size() - 2, 2, sceneList);
  return QByteArray::fromStdString(whole);
}

}  // namespace vantrel
