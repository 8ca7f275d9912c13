#pragma once

#include "app/shell/gallery_layout.h"
#include "app/shell/shell_context.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vantrel {

// What the page of one category or festival shows apart from its widgets: the format chosen
// among its chips, the themes of that format, and where each format's grid was scrolled to.
class CategoryThemesState : public QObject {
  Q_OBJECT

 public:
  CategoryThemesState(QString category, std::optional<QString> festival, ShellContext context, QObject* parent = nullptr);

  const QString& category() const { return category_; }
  const std::optional<QString>& festival() const { return festival_; }
  // "Festivals" and "Festivals & Wishes" without a festival show the festival cards, not a grid.
  bool showsFestivals() const;
  // The title, the format chips, the format in effect and its themes, as they are now.
  gallery::CategoryView view() const;
  // Shows a format's themes; emits changed.
  void chooseFormat(const QString& format);

  // Where a format's grid was scrolled to while the page lives; 0 at first.
  int scroll(const QString& format) const { return scrollByFormat_.value(format, 0); }
  void setScroll(const QString& format, int value) { scrollByFormat_[format] = value; }

 Q_SIGNALS:
  void changed();

 private:
  QString category_;
  std::optional<QString> festival_;
  ShellContext context_;
  std::optional<QString> chosen_;
  QHash<QString, int> scrollByFormat_;
};

}  // namespace vantrel
