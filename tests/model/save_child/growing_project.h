#pragma once

#include "app/model/project.h"

namespace vantrel::test {

// The project of save number n: its name carries n, and it grows and shrinks over a cycle of
// twelve, so files of different sizes replace each other.
inline Project growingProject(int n) {
  Project::Args args;
  args.name = QStringLiteral("save %1").arg(n);
  args.favorites = {n % 144};
  for (int k = 0; k <= n % 12; ++k) {
    Scene::Args scene;
    scene.theme = (n + k) % 144;
    scene.backgroundIndex = (n + k) % 10;  // unset, a new part would pick one at random
    scene.headline = QStringLiteral("Headline %1 of save %2").arg(k).arg(n);
    scene.ticker = QStringLiteral("Ticker text of save %1 ").arg(n).repeated(40 + k * 10);
    args.scenes.push_back(Scene(scene));
  }
  return Project(args);
}

// The save number a project of growingProject carries, or -1.
inline int saveNumber(const Project& project) {
  bool ok = false;
  const int n = project.name.mid(5).toInt(&ok);
  return project.name.startsWith("save ") && ok ? n : -1;
}

}  // namespace vantrel::test
