#pragma once

#include <QScrollArea>

#include <functional>
#include <vector>

namespace vantrel {

// A box of a fixed size whose content is built the first time it comes near the screen, so a
// long gallery costs only what is seen.
class LazyBox : public QWidget {
  Q_OBJECT

 public:
  LazyBox(QSize size, std::function<void(QWidget* box)> build, QWidget* parent = nullptr);
  bool built() const { return !build_; }
  void materialize();

 private:
  std::function<void(QWidget*)> build_;
};

// A scroll area that builds the LazyBoxes inside it as they come within a screen of view, on
// scrolling, resizing and showing. Nested areas (a row inside the page) do the same for theirs.
class LazyArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit LazyArea(QWidget* parent = nullptr);
  // Builds what is near the view now (also after the content changed).
  void materializeVisible();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool pending_ = false;
  void schedule();
};

}  // namespace vantrel
