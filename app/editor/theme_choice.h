#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "app/model/project.h"

namespace vantrel {

// The editor's name of a theme: its catalogue title.
QString editorThemeName(int theme);
// "Reel · 9:16", "Square · 1:1" or "YouTube · 16:9".
QString formatLabel(double aspect);

}  // namespace vantrel

namespace vantrel::theme_choice {

// The chooser offers the first 101 themes.
inline constexpr int lastTheme = 100;

// "Reel · 9:16" below 1, "Square · 1:1" at 1, else "YouTube · 16:9".
QString aspectFormat(double aspect);

// The editor's category of a theme: its catalogue category ("Advertisement", "Double Videos", ...).
QString category(int theme);
// The chips of the chooser, in order.
const QStringList& chips();

// What the chooser lists, in id order. `changeDesignOf` is the active part when the sheet changes
// its design (only designs it can change to); null when adding a part or choosing for a copy.
struct Filter {
  QString chip = QStringLiteral("All");
  QString search;
  double targetAspect = 16.0 / 9.0;
  const Scene* changeDesignOf = nullptr;
};
QList<int> matching(const Project& project, const Filter& filter, const std::function<QString(int)>& nameOf);

// The aspects offered for a resized copy: reel, landscape and square, less the project's own.
QList<double> copyAspects(double projectAspect);

// Writes the project re-made in `theme` as a new draft of the workspace and gives its folder. The
// copy refers to the same media files; the draft deletion's reference scan keeps them while any
// draft uses them.
QFuture<QString> createResizedCopy(const Project& project, int theme, const QString& workspace);

}  // namespace vantrel::theme_choice
