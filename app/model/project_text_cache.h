#pragma once

#include "app/model/project.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// Writes toJsonText of a project that is written again and again while few of its parts change (the
// editor's snapshot after every edit): each part's text is kept beside a copy of the part it came from,
// and only parts that differ from their copy are written anew. The text is always toJsonText's.
class ProjectTextCache {
 public:
  QByteArray write(const Project& project);

 private:
  struct Written {
    Scene scene;
    std::string text;
  };
  std::vector<std::optional<Written>> scenes_;  // by index in the project
};

}  // namespace vantrel
