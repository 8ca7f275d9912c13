#pragma once

// Parts and clips for tests, built the one way every test folder shares.
#include "app/model/project.h"

#include <QFileInfo>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vantrel::test {

// A photo shown for `seconds`, named after its file.
inline Clip photoClip(const QString& path, double seconds) {
  Clip c;
  c.path = path;
  c.name = QFileInfo(path).fileName();
  c.seconds = seconds;
  return c;
}

// A video playing `seconds` from `trimStart` into the file.
inline Clip videoClip(const QString& path, double seconds, double trimStart = 0) {
  Clip c = photoClip(path, seconds);
  c.video = true;
  c.trimStart = trimStart;
  return c;
}

// The first theme id whose layout passes `test`.
inline int firstTheme(const std::function<bool(const ThemeLayout&)>& test) {
  for (int id = 0; id < kThemeCount; ++id)
    if (test(layoutFor(id))) return id;
  throw std::runtime_error("no theme fits");
}

// The first theme with `slots` media slots (2: a left and a right frame).
inline int themeWithSlots(int slots) {
  return firstTheme([slots](const ThemeLayout& l) { return static_cast<int>(l.media.size()) == slots; });
}

// The same among landscape themes.
inline int landscapeTheme(int slots) {
  return firstTheme([slots](const ThemeLayout& l) { return static_cast<int>(l.media.size()) == slots && l.aspect > 1; });
}

// A part of `theme` that plays `clips` in its media slot.
inline Scene partWith(int theme, std::vector<Clip> clips) {
  Scene::Args args;
  args.theme = theme;
  args.clips = std::move(clips);
  return Scene(std::move(args));
}

}  // namespace vantrel::test
