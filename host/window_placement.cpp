/*
 * Saves the main window's normal rectangle and show state to the host's settings as a fixed
 * 44-byte record, and on start reads it back and applies it. toRecord and fromRecord convert
 * between the struct and the record; placementToRestore decides whether a saved record is still
 * usable against the current screens; showAtSavedPlacement ties reading, checking and showing
 * together.
 */
#include "host/window_placement.h"

#include "host/program_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <limits>

namespace vantrel::host {
namespace {

const char kSettingsKey[] = "WindowPlacement";

}  // namespace

QByteArray WindowPlacement::toRecord() const {
  const std::int32_t fields[] = {length,        flags,         showCommand, minPosition.x(), minPosition.y(),
                                 maxPosition.x(), maxPosition.y(), left,        top,             right,
                                 bottom};
  static_assert(sizeof(fields) == kRecordSize);
  QByteArray record(kRecordSize, Qt::Uninitialized);
  // Field i goes at byte offset 4 * i, little-endian, so the layout matches fromRecord's reads
  // whatever the machine's byte order.
  for (std::size_t i = 0; i < std::size(fields); ++i) qToLittleEndian(fields[i], record.data() + 4 * i);
  return record;
}

std::optional<WindowPlacement> WindowPlacement::fromRecord(const QByteArray& record) {
  if (record.size() != kRecordSize) return std::nullopt;
  auto field = [&](int i) { return qFromLittleEndian<std::int32_t>(record.constData() + 4 * i); };
  WindowPlacement p;
  // Length and flags are read back as stored without being checked; placementToRestore resets
  // length itself.
  p.length = field(0);
  p.flags = field(1);
  p.showCommand = field(2);
  p.minPosition = QPoint(field(3), field(4));
  p.maxPosition = QPoint(field(5), field(6));
  p.left = field(7);
  p.top = field(8);
  p.right = field(9);
  p.bottom = field(10);
  return p;
}

std::optional<WindowPlacement> placementToRestore(const QByteArray& saved, const QList<QRect>& screens) {
  std::optional<WindowPlacement> p = WindowPlacement::fromRecord(saved);
  if (!p) return std::nullopt;
  // 64-bit arithmetic: the record's corners may be anything.
  const std::int64_t width = std::int64_t{p->right} - p->left;
  const std::int64_t height = std::int64_t{p->bottom} - p->top;
  if (width < kMinimumWindowWidth || height < kMinimumWindowHeight) return std::nullopt;
  // This bound lets the later int subtraction in showAtSavedPlacement fit.
  if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) return std::nullopt;
  bool onScreen = false;
  for (const QRect& s : screens) {
    const std::int64_t sx = s.x(), sy = s.y();
    // A plain rectangle overlap with any screen, using the exclusive right and bottom: a window
    // from x 1900 overlaps a 1920-wide screen at 0, one starting at x 1920 does not.
    onScreen = onScreen || (p->left < sx + s.width() && p->right > sx && p->top < sy + s.height() && p->bottom > sy);
  }
  if (!onScreen) return std::nullopt;
  p->length = WindowPlacement::kRecordSize;
  // Any value other than Maximized, Minimized (2) included, becomes Normal.
  p->showCommand = p->showCommand == WindowPlacement::Maximized ? WindowPlacement::Maximized : WindowPlacement::Normal;
  return p;
}

void saveWindowPlacement(const QWidget& window) {
  WindowPlacement p;
  // minPosition, maxPosition and flags stay at their defaults; only the show command and the
  // normal rectangle are recorded.
  p.showCommand = window.isMaximized()   ? WindowPlacement::Maximized
                  : window.isMinimized() ? WindowPlacement::Minimized
                                         : WindowPlacement::Normal;
  const QRect normal = window.normalGeometry();
  p.left = normal.left();
  p.top = normal.top();
  // normalGeometry is the unmaximised rectangle, so a maximised window still saves the size it
  // returns to; right is left plus width, one past QRect::right.
  p.right = normal.left() + normal.width();
  p.bottom = normal.top() + normal.height();
  programSettings().setValue(kSettingsKey, p.toRecord());
}

void showAtSavedPlacement(QWidget& window) {
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->geometry());
  const std::optional<WindowPlacement> p =
      placementToRestore(programSettings().value(kSettingsKey).toByteArray(), screens);
  if (!p) {
    window.show();
    return;
  }
  // The geometry is set before showMaximized, so leaving the maximised state brings back the saved
  // rectangle.
  window.setGeometry(p->left, p->top, p->right - p->left, p->bottom - p->top);
  if (p->showCommand == WindowPlacement::Maximized)
    window.showMaximized();
  else
    window.show();
}

}  // namespace vantrel::host
