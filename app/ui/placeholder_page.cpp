/*
 * Builds a page for a destination that is not available yet: an app bar titled with the
 * destination over one centred, wrapped line that names it. open() creates such a page without a
 * parent and pushes it onto the navigator.
 */
#include "app/ui/placeholder_page.h"

#include "app/ui/app_bar.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

PlaceholderPage::PlaceholderPage(const QString& destination, QWidget* parent) : QWidget(parent) {
  look::setRole(this, look::Role::Page);
  setObjectName(QStringLiteral("placeholder"));
  setAccessibleName(destination);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new AppBar(destination, this));
  // The line is plain text, so the destination shows literally.
  auto* line = new QLabel(tr("%1 is not available in this version yet.").arg(destination), this);
  line->setTextFormat(Qt::PlainText);
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  look::setRole(line, look::Role::Body);
  column->addWidget(line, 1);
}

QFuture<void> PlaceholderPage::open(Navigator& navigator, const QString& destination) {
  // then() drops the QVariant result, turning the push's future into the QFuture<void> that
  // callers wait on.
  return navigator.push(new PlaceholderPage(destination)).then([](const QVariant&) {});
}

}  // namespace vantrel
