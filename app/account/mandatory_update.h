#pragma once

#include <QWidget>

namespace vantrel {

// The wrapper the root puts round its page stack, where a forced update would stop every page.
// This release forces none: it shows `child` unchanged, filling the gate, and checks nothing.
class MandatoryUpdateGate : public QWidget {
  Q_OBJECT

 public:
  explicit MandatoryUpdateGate(QWidget* child, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

}  // namespace vantrel
