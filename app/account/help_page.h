#pragma once

#include <QWidget>

namespace vantrel {

class MessageBar;

// The issue report template the help page copies, in this platform's words.
QString issueReportTemplate();

// "Help & support": the support card, the tutorials and the issue report template.
class VantrelHelpPage : public QWidget {
  Q_OBJECT

 public:
  // `supportCard` and `tutorials` are pieces built by their owners (either may be null).
  VantrelHelpPage(QWidget* supportCard, QWidget* tutorials, MessageBar& messages, QWidget* parent = nullptr);
};

}  // namespace vantrel
