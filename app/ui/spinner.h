#pragma once

#include <QWidget>

class QTimer;

namespace vantrel {

// A turning arc that says "working on it" where there is nothing to show yet. It turns only while
// shown (a hidden spinner costs no timer), and stands still when the user asked for less motion.
class Spinner : public QWidget {
  Q_OBJECT

 public:
  // `backdrop`: a round card under the arc, for a spinner laid over content.
  explicit Spinner(QWidget* parent = nullptr, int size = 40, bool backdrop = false);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer* timer_;
  bool backdrop_;
  int angle_ = 90;
};

}  // namespace vantrel
