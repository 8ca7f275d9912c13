/*
 * A heading row whose info button opens a dialog showing the option's title and a scrollable
 * explanation, closed with "Got it".
 */
#include "app/editor/option_help.h"

#include "app/editor/editor_widgets.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel {

// Title and body are kept so the dialog can be built at any later click.
OptionHelp::OptionHelp(const QString& title, const QString& body, QWidget* parent)
    : QWidget(parent), title_(title), body_(body) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* heading = parts::text(title, look::Role::Body, this);
  look::setFont(heading, 14, QFont::DemiBold);
  row->addWidget(heading, 1);
  auto* info = parts::iconButton(QStringLiteral("info_outline"), QStringLiteral("About ") + title, this);
  info->setMinimumSize(40, 40);
  row->addWidget(info);
  connect(info, &QToolButton::clicked, this, &OptionHelp::showHelp);
}

void OptionHelp::showHelp() {
  // Any edit may build this row's panel anew while the dialog is open: it belongs to the page.
  auto* dialog = new QDialog(ew::pageOf(this));
  // The dialog deletes itself once closed, so repeated clicks do not pile up hidden dialogs.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title_);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(parts::text(title_, look::Role::Title, dialog));
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the text is read, not a stop of its own
  scroll->setWidget(parts::text(body_, look::Role::Body, scroll));
  layout->addWidget(scroll);
  auto* gotIt = parts::fittingButton(QString(), QStringLiteral("Got it"), look::Role::TextButton, dialog);
  // As the default button, Enter closes the dialog.
  gotIt->setDefault(true);
  layout->addWidget(gotIt, 0, Qt::AlignRight);
  connect(gotIt, &QPushButton::clicked, dialog, &QDialog::accept);
  // open() shows it window-modal and returns at once, without a nested event loop.
  dialog->open();
}

}  // namespace vantrel
