#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

// A modal sheet rising from the bottom of the window, as a QDialog:
//
//   auto* sheet = new BottomSheet(this, tr("Choose a quality"));
//   sheet->body()->addWidget(list);
//   connect(sheet, &QDialog::finished, this, [this](int code) { ... });
//   sheet->open();   // never exec(): the page goes on with its event loop
//
// Escape or the close button rejects it; the page calls accept()/done() for a choice. It deletes
// itself when it closes.
class BottomSheet : public QDialog {
  Q_OBJECT

 public:
  explicit BottomSheet(QWidget* parent, const QString& title = {});

  // The column under the title the page fills.
  QVBoxLayout* body() const { return body_; }
  // The heading row (title, then the close button), for a sheet that dresses its heading.
  QHBoxLayout* head() const { return head_; }
  QLabel* heading() const { return heading_; }
  QToolButton* closeButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QVBoxLayout* body_;
  QHBoxLayout* head_;
  QLabel* heading_;
  QToolButton* close_;
};

}  // namespace vantrel
