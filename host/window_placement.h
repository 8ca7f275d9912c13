#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

class QWidget;

namespace vantrel::host {

// The saved window placement: the 44-byte little-endian record of the Windows build (length,
// flags, show command, minimised and maximised positions, normal rectangle as left, top, right,
// bottom), so both builds read the same value. Coordinates are Qt's device-independent pixels of
// the window's client area.
struct WindowPlacement {
  enum ShowCommand : std::int32_t { Normal = 1, Minimized = 2, Maximized = 3 };
  static constexpr int kRecordSize = 44;

  std::int32_t length = kRecordSize;
  std::int32_t flags = 0;
  std::int32_t showCommand = Normal;
  QPoint minPosition{-1, -1};
  QPoint maxPosition{-1, -1};
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;

  QByteArray toRecord() const;
  // Only a record of exactly 44 bytes.
  static std::optional<WindowPlacement> fromRecord(const QByteArray& record);
};

inline constexpr int kMinimumWindowWidth = 800;
inline constexpr int kMinimumWindowHeight = 600;

// The placement to apply from a saved record, or none when the record is missing, short, smaller
// than 800 x 600 or entirely off the given screens. A window saved minimised reopens normal.
std::optional<WindowPlacement> placementToRestore(const QByteArray& saved, const QList<QRect>& screens);

// QSettings("Corvail", "Vantrel"), key "WindowPlacement".
void saveWindowPlacement(const QWidget& window);
// Applies the saved placement before the window is first shown, then shows it; without a usable
// placement the window keeps the position and size it has.
void showAtSavedPlacement(QWidget& window);

}  // namespace vantrel::host
