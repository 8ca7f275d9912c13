#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vantrel {

// The bar at the top of a page: a back button (shown when the page sits above home in a
// navigator), the title, and the page's actions on the right:
//
//   auto* bar = new AppBar(tr("Exported videos"), this);
//   bar->addAction(shareButton);
//   column->addWidget(bar);
//
// Back closes the page through its navigator, as Alt+Left does.
class AppBar : public QWidget {
  Q_OBJECT

 public:
  explicit AppBar(const QString& title, QWidget* page);

  void setTitle(const QString& title);
  QString title() const;
  // A widget shown before the title (a menu button), and a widget shown in place of the title's
  // text (a brand); title() keeps the text for readers.
  void addLeading(QWidget* widget);
  void setTitleWidget(QWidget* widget);
  // Adds a widget (usually an icon button) at the right end, in order.
  void addAction(QWidget* action);
  // An icon button with a tooltip and accessible name, for addAction.
  QToolButton* addIconAction(const QString& icon, const QString& tip);
  QToolButton* backButton() const { return back_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* page_;
  QToolButton* back_;
  QLabel* title_;
  QHBoxLayout* actions_;
};

}  // namespace vantrel
