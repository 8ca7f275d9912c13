/*
 * Holds the category page's state. view() recomputes the title, chips, format in effect and themes
 * on each call from the category, the festival, the chosen format and the context's featured ids.
 * chooseFormat stores the format and emits changed.
 */
#include "app/shell/category_themes_state.h"

namespace vantrel {

CategoryThemesState::CategoryThemesState(QString category, std::optional<QString> festival, ShellContext context,
                                         QObject* parent)
    : QObject(parent), category_(std::move(category)), festival_(std::move(festival)), context_(context) {}

bool CategoryThemesState::showsFestivals() const {
  return !festival_ && (category_ == QLatin1String("Festivals") || category_ == QLatin1String("Festivals & Wishes"));
}

gallery::CategoryView CategoryThemesState::view() const {
  return gallery::categoryView(category_, festival_, chosen_, context_.featuredIds());
}

void CategoryThemesState::chooseFormat(const QString& format) {
  chosen_ = format;
  Q_EMIT changed();
}

}  // namespace vantrel
