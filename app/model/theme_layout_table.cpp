#include "app/model/theme_layout_table.h"

#include <set>

namespace vantrel::themes {

namespace {

const std::set<int> kPortrait{5,  6,  17, 18, 26, 27, 28, 32, 33, 34, 35, 36, 37, 54, 56, 58, 60, 62, 64,
                              68, 69, 70, 80, 81, 82, 84, 85, 86, 88, 90, 91, 97, 98, 121, 122, 123, 124, 125};
const std::set<int> kSquare{7, 11, 12, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 87};
const std::set<int> kNoMedia{15, 16, 19, 20, 21, 25, 33, 34, 37, 70, 71, 109, 110, 142, 143};
const std::set<int> kTwoMedia{1, 2, 6, 14, 29, 30, 31, 32, 38, 67, 74, 78, 79, 83, 94, 97, 98, 99, 115, 116};

ThemeLayout placeholder(int id) {
  ThemeLayout l;
  l.color = 0xFFCF303B;
  l.aspect = kPortrait.count(id) ? kAspectPortrait : kSquare.count(id) ? kAspectSquare : kAspectLandscape;
  l.ticker = {0, 0.93, 1, 0.07};
  l.title = {0.03, 0.72, 0.94, 0.16};
  if (kTwoMedia.count(id)) {
    l.media = {{0.03, 0.19, 0.45, 0.51}, {0.52, 0.19, 0.45, 0.51}};
  } else if (!kNoMedia.count(id)) {
    l.media = {{0.03, 0.1, 0.94, 0.6}};
  }
  return l;
}

}  // namespace

std::vector<ThemeLayout> buildBaseTable() {
  std::vector<ThemeLayout> rows;
  for (int id = 0; id < kThemeCount; ++id) rows.push_back(placeholder(id));
  return rows;
}

}  // namespace vantrel::themes
