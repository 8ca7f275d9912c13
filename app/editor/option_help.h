#pragma once

#include <QWidget>

namespace vantrel {

// A heading row with an information button that explains the option in a dialog.
class OptionHelp : public QWidget {
  Q_OBJECT
 public:
  OptionHelp(const QString& title, const QString& body, QWidget* parent = nullptr);

  // Opens the explanation over the page and returns at once.
  void showHelp();

 private:
  QString title_;
  QString body_;
};

}  // namespace vantrel
