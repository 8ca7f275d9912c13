/*
 * Small builders shared by the account and settings pages: cards, divider rules, a scrolling
 * column under an app bar, copying to the clipboard and pushing one page over another.
 */
#include "app/account/settings_parts.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "app/ui/app_bar.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

namespace vantrel::settings_parts {

QFrame* card(QWidget* parent) {
  auto* frame = new QFrame(parent);
  look::setRole(frame, look::Role::Card);
  return frame;
}

QFrame* divider() {
  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color: #E5DFE0;"));
  return rule;
}

QVBoxLayout* pageWithBar(QWidget* page, const QString& title, int width) {
  look::setRole(page, look::Role::Page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(title, page));
  QVBoxLayout* body = parts::scrollingColumn(page, column, width);
  body->setSpacing(12);
  return body;
}

void copyText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QFuture<void> pushOver(QWidget* from, QWidget* page) {
  Navigator* navigator = Navigator::of(from);
  if (!navigator) {
    // With no navigator above from, the page is never shown, so it is deleted here and the future
    // is ready at once.
    delete page;
    return QtFuture::makeReadyFuture();
  }
  // The navigator's result value is dropped, leaving a plain void future that finishes when the
  // pushed page closes.
  return navigator->push(page).then([](const QVariant&) {});
}

}  // namespace vantrel::settings_parts
