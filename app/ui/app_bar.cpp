/*
 * Builds a page's top bar as one row: a hidden back button, the stretching title label, then a
 * nested row of actions. Each time the bar shows, the page's place in its navigator decides
 * whether back shows and how far the title sits from it. The bar also gives the page its title for
 * readers.
 */
#include "app/ui/app_bar.h"

#include "app/ui/accessible_roles.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace vantrel {

AppBar::AppBar(const QString& title, QWidget* page) : QWidget(page), page_(page) {
  look::setRole(this, look::Role::AppBar);
  setMinimumHeight(56);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 8, 4);
  row->setSpacing(4);
  back_ = new QToolButton(this);
  back_->setIcon(icons::icon(QStringLiteral("arrow_back")));
  back_->setIconSize(QSize(24, 24));
  back_->setToolTip(tr("Back"));
  back_->setAccessibleName(tr("Back"));
  look::setRole(back_, look::Role::IconButton);
  back_->hide();
  // The navigator is looked up at the click, and with none nothing happens.
  connect(back_, &QToolButton::clicked, this, [this] {
    if (Navigator* navigator = Navigator::of(page_)) navigator->close(page_);
  });
  row->addWidget(back_);
  title_ = new QLabel(title, this);
  title_->setTextFormat(Qt::PlainText);
  look::setRole(title_, look::Role::AppBarTitle);
  title_->setContentsMargins(12, 0, 0, 0);  // 16 from the leading edge with the bar's own 4
  row->addWidget(title_, 1);
  actions_ = new QHBoxLayout;
  actions_->setSpacing(4);
  row->addLayout(actions_);
  // A page that shows several bars in turn (loading, failed, loaded) is heard by the one it shows.
  if (page_) {
    // The QPointer empties once the bar is deleted, and a hidden bar also answers empty, so the
    // page falls through to the next bar's title.
    accessible::page(page_, [bar = QPointer<AppBar>(this)] {
      return bar && bar->isVisibleTo(bar->page_) ? bar->title() : QString();
    });
  }
}

void AppBar::setTitle(const QString& title) { title_->setText(title); }

QString AppBar::title() const { return title_->text(); }

void AppBar::addAction(QWidget* action) { actions_->addWidget(action); }

void AppBar::addLeading(QWidget* widget) {
  // The constructor made this row the layout, so the cast holds; the widget lands just before the
  // title, after the back button.
  auto* row = static_cast<QHBoxLayout*>(layout());
  row->insertWidget(row->indexOf(title_), widget);
}

void AppBar::setTitleWidget(QWidget* widget) {
  auto* row = static_cast<QHBoxLayout*>(layout());
  // The widget takes the stretch of 1 and the hidden label drops to 0, staying in the row so
  // title() still reads its text.
  row->insertWidget(row->indexOf(title_), widget, 1);
  title_->hide();
  row->setStretchFactor(title_, 0);
}

QToolButton* AppBar::addIconAction(const QString& icon, const QString& tip) {
  auto* button = new QToolButton(this);
  button->setIcon(icons::icon(icon));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  look::setRole(button, look::Role::IconButton);
  addAction(button);
  return button;
}

void AppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const Navigator* navigator = Navigator::of(page_);
  // Home is index 0, and a page outside the navigator gives -1, so neither shows back; with back
  // shown the title's margin drops from 12 to 4.
  const bool aboveHome = navigator && navigator->pages().indexOf(page_) > 0;
  back_->setVisible(aboveHome);
  title_->setContentsMargins(aboveHome ? 4 : 12, 0, 0, 0);
}

}  // namespace vantrel
