#include "app/export/ordered_painter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vantrel {
namespace {

// A frame whose first pixel carries its number.
QImage numbered(int n) {
  QImage image(2, 2, QImage::Format_RGBA8888);
  image.fill(0);
  image.setPixel(0, 0, static_cast<QRgb>(n));
  return image;
}

TEST(OrderedPainter, FramesComeBackInTheOrderAskedWhateverFinishesFirst) {
  OrderedPainter painter(4, 6);
  std::vector<int> got;
  const int frames = 60;
  for (int f = 0; f < frames; ++f) {
    painter.submit([f](int) {
      // Earlier frames take longer, so later ones finish first.
      std::this_thread::sleep_for(std::chrono::microseconds((f % 5) * 300));
      return numbered(f);
    });
    if (painter.full()) got.push_back(static_cast<int>(painter.takeNext().pixel(0, 0) & 0xFFFFFF));
  }
  while (!painter.empty()) got.push_back(static_cast<int>(painter.takeNext().pixel(0, 0) & 0xFFFFFF));
  ASSERT_EQ(got.size(), static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) EXPECT_EQ(got[f], f);
}

TEST(OrderedPainter, AFailedFrameFailsWhenItsTurnComes) {
  OrderedPainter painter(2, 4);
  painter.submit([](int) { return numbered(0); });
  painter.submit([](int) -> QImage { throw std::runtime_error("Media is missing: a.png"); });
  painter.submit([](int) { return numbered(2); });
  EXPECT_EQ(painter.takeNext().pixel(0, 0) & 0xFFFFFF, 0u);
  try {
    painter.takeNext();
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Media is missing: a.png");
  }
  // Destroying the painter with a frame still queued neither hangs nor leaks a thread.
}

}  // namespace
}  // namespace vantrel
