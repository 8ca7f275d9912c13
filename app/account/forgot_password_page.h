#pragma once

#include <QWidget>

namespace vantrel {

// "Forgot password": how to get help signing in.
class ForgotPasswordPage : public QWidget {
  Q_OBJECT

 public:
  explicit ForgotPasswordPage(QWidget* supportCard, QWidget* parent = nullptr);
};

}  // namespace vantrel
