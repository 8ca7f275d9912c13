#pragma once

// Pieces the account and settings pages share.

#include <QFuture>
#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace vantrel::settings_parts {

QFrame* card(QWidget* parent = nullptr);
QFrame* divider();
// A page with an app bar over a scrolling column; the column's layout.
QVBoxLayout* pageWithBar(QWidget* page, const QString& title, int width = 640);
void copyText(const QString& text);
// Opens `page` over `from`; finishes once it has closed.
QFuture<void> pushOver(QWidget* from, QWidget* page);

}  // namespace vantrel::settings_parts
