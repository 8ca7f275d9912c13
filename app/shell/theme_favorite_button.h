#pragma once

#include "app/core/settled.h"

#include <optional>

#include <QFuture>
#include <QPointer>
#include <QToolButton>

namespace vantrel {

class MessageBar;

// The heart of a theme card. It shows what the favourites store holds for its theme and follows
// every saved toggle; a press toggles the theme in the store and tells the user what the store
// did. The heart changes only when the store has saved, so every heart of the theme changes at once.
class ThemeFavoriteButton : public QToolButton {
  Q_OBJECT

 public:
  ThemeFavoriteButton(int themeId, MessageBar* messages, QWidget* parent = nullptr);

  int themeId() const { return themeId_; }
  void setThemeId(int themeId);
  bool isFavorite() const { return isFavorite_; }
  bool busy() const { return busy_; }

  QSize sizeHint() const override { return {40, 40}; }

  // Reads the store's shared set; a failed read leaves the heart as it was. Completes once applied
  // or dropped.
  QFuture<void> refresh();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void press();
  void display();

  int themeId_;
  QPointer<MessageBar> messages_;
  bool isFavorite_ = false;
  bool busy_ = false;
  std::optional<bool> shown_;  // the state the icon and style show
  Latest latest_;
};

}  // namespace vantrel
