#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace vantrel {

// The one transient message bar of the application, floating at the bottom of the window above
// every page. The root makes it; pages get it through their constructor and call:
//
//   messages.showMessage("Profile saved successfully");                        // 4 s
//   messages.showMessage(failure.sentence(), MessageBar::signInFailure);     // 8 s
//   messages.showMessage("New Vantrel update", MessageBar::untilDismissed, "View", [] { ... });
//   messages.showSuccess("Account created successfully!", MessageBar::accountCreated);  // green, a check
//
// A new message replaces the one showing. The text is always shown as plain text. While a modal
// sheet or dialog is open, the message shows on it too, where the user is looking.
class MessageBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds standard{4000};
  static constexpr std::chrono::milliseconds signInFailure{8000};
  static constexpr std::chrono::milliseconds accountCreated{5000};
  static constexpr std::chrono::milliseconds favourite{2000};
  // No time-out: the bar stays until its action or its close button is used, or another replaces it.
  static constexpr std::chrono::milliseconds untilDismissed = std::chrono::milliseconds::max();

  // Floats over host (usually the window's content) and follows its size.
  explicit MessageBar(QWidget* host);

  void showMessage(const QString& text, std::chrono::milliseconds duration = standard,
                   const QString& actionLabel = {}, std::function<void()> onAction = {});
  // A message of something done, on green with a check mark.
  void showSuccess(const QString& text, std::chrono::milliseconds duration = standard);
  void hideMessage();

  // What is showing, for tests; empty when nothing is.
  QString text() const;
  // Whether what is showing is a success.
  bool success() const { return success_; }
  std::chrono::milliseconds duration() const { return duration_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Parts {
    QWidget* bar = nullptr;
    QLabel* icon = nullptr;
    QLabel* label = nullptr;
    QPushButton* action = nullptr;
    QPushButton* dismiss = nullptr;
  };
  // Dresses `bar` as a message bar: its look, its text, its action and its close button.
  Parts build(QWidget* bar);
  static void fill(const Parts& parts, const QString& text, const QString& actionLabel, bool dismissable,
                   bool success);
  static void place(QWidget* bar, const QWidget* host);
  void present(const QString& text, std::chrono::milliseconds duration, const QString& actionLabel,
               std::function<void()> onAction, bool success);
  void runAction();
  // The copy of the bar on the modal window that is open, if any.
  void showOverModal(const QString& text, const QString& actionLabel, bool dismissable, bool success);
  void hideOverModal();

  Parts parts_;
  QPointer<QWidget> overModal_;
  QTimer* timer_;
  std::function<void()> onAction_;
  std::chrono::milliseconds duration_{0};
  bool success_ = false;
};

}  // namespace vantrel
