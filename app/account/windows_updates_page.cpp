/*
 * Builds a static page that tells the user how the desktop release is updated, titled with the
 * platform the build was compiled for. desktopPlatformName picks that name at compile time. The
 * constructor puts an app bar above a scrolling column. The column holds an icon, the program
 * name, the version line and the fixed status sentence kept in statusText_.
 */
#include "app/account/windows_updates_page.h"

#include "app/account/plain_label.h"
#include "app/core/program_version.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

// Chosen by the preprocessor at compile time, so any platform other than Windows or macOS is
// reported as Linux.
QString desktopPlatformName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macOS");
#else
  return QStringLiteral("Linux");
#endif
}

WindowsUpdatesPage::WindowsUpdatesPage(QWidget* parent)
    : QWidget(parent),
      statusText_(QStringLiteral("This is a local desktop release. Install a newer setup file when one is provided. "
                                 "Your saved projects are kept separately from the program.")) {
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(desktopPlatformName() + QStringLiteral(" updates"), this));
  QVBoxLayout* rows = parts::scrollingColumn(this, column, 680);
  rows->setContentsMargins(24, 24, 24, 24);
  rows->setSpacing(8);
  // This stretch and the one after the status line keep the block vertically centred when the page
  // is taller than its content.
  rows->addStretch();
  rows->addWidget(icons::label(QStringLiteral("computer"), 56, look::scheme().primary), 0, Qt::AlignHCenter);
  auto* name = parts::text(QStringLiteral("Vantrel for ") + desktopPlatformName(), look::Role::Body, this);
  setTextSize(name, 24, QFont::Bold);
  auto* version = parts::text(versionText() + QStringLiteral(" · Local unsigned release"), look::Role::Body, this);
  auto* status = parts::text(statusText_, look::Role::Body, this);
  // Centres each text line within its own width, matching the icon's horizontal centring.
  for (QLabel* line : {name, version, status}) line->setAlignment(Qt::AlignHCenter);
  rows->addWidget(name);
  rows->addWidget(version);
  rows->addSpacing(24);
  rows->addWidget(status);
  rows->addStretch();
}

}  // namespace vantrel
