#include "app/model/theme_layout_table.h"

namespace vantrel::themes {

Table buildBaseTable() {
  Table t(kThemeCount);
  addOpeningRows(t);
  addFestivalRows(t);
  addFeatureRows(t);
  addDeskRows(t);
  return t;
}

}  // namespace vantrel::themes
