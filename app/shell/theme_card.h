#pragma once

#include "app/model/gallery_theme.h"
#include "app/ui/lazy_area.h"
#include "app/ui/routes.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantrel {

class AnimatedThemePreview;

// The card of one theme: its still sample on top, then the title, the media requirement and
// "Try this theme", with the favourite heart on the right (on the picture's corner in a card too
// narrow for both). The whole card is one button (click, Enter or Space). It is `width` wide and
// width / aspect + 72 × s + 20 high.
class ThemeCard : public QWidget, public Preparable {
  Q_OBJECT

 public:
  ThemeCard(const GalleryTheme& theme, double width, const Routes* routes, std::function<void()> onTap,
            QWidget* parent = nullptr);
  ~ThemeCard() override;

  const GalleryTheme& theme() const { return theme_; }
  AnimatedThemePreview* preview() const { return preview_; }

  // Lays out the card's texts and asks for its picture, so that the frame that first shows the
  // card only draws. The gallery does this in idle turns before the card comes into view.
  void prepare() override;
  bool prepared() const;
  // How many times any card has laid out its texts (a test counts that scrolling lays out none).
  static int textLayouts();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Texts;
  const Texts& texts();

  GalleryTheme theme_;
  QString requirements_;
  std::function<void()> onTap_;
  AnimatedThemePreview* preview_;
  QWidget* heart_ = nullptr;
  bool heartOnPicture_ = false;
  QWidget* focusMark_ = nullptr;
  std::unique_ptr<Texts> texts_;
  int pictureHeight_ = 0;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace vantrel
