/*
 * Checks the 44-byte saved window record and the rules for restoring it: `placement` builds a
 * WindowPlacement from edges and a show command, one test pins the byte layout and a round trip
 * through `toRecord` and `fromRecord`, and the other runs saved records against two screens
 * through `placementToRestore`, which answers with a placement to apply or nothing.
 */
#include "host/window_placement.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantrel::host {
namespace {

// Sets only the show command and the four edges, so length and flags keep whatever WindowPlacement
// gives them by default.
WindowPlacement placement(int left, int top, int right, int bottom, std::int32_t show = WindowPlacement::Normal) {
  WindowPlacement p;
  p.showCommand = show;
  p.left = left;
  p.top = top;
  p.right = right;
  p.bottom = bottom;
  return p;
}

TEST(WindowPlacement, RecordIsThe44ByteLittleEndianLayout) {
  WindowPlacement p = placement(-8, 20, 1912, 1060, WindowPlacement::Maximized);
  p.flags = 2;
  const QByteArray record = p.toRecord();
  ASSERT_EQ(record.size(), 44);
  // Three little-endian 32-bit fields: length 44 is 0x2c, flags 2, and Maximized as the show
  // command is stored as 3.
  EXPECT_EQ(record.left(12).toHex(' '), "2c 00 00 00 02 00 00 00 03 00 00 00");
  // Offset 28 holds the four edges: -8 is f8 ff ff ff, 20 is 0x14, 1912 is 0x778 and 1060 is
  // 0x424.
  EXPECT_EQ(record.mid(28).toHex(' '), "f8 ff ff ff 14 00 00 00 78 07 00 00 24 04 00 00");
  const auto back = WindowPlacement::fromRecord(record);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->toRecord(), record);
}

// Screens cover x 0 to 3200, so the cases below show that a usable record needs exactly 44 bytes,
// at least 800 by 600, and a rectangle that overlaps some screen by more than an edge.
TEST(WindowPlacement, RestoresOnlyUsableRecords) {
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const struct {
    const char* name;
    QByteArray saved;
    bool applies;
    std::int32_t showCommand;
  } cases[] = {
      {"missing", QByteArray(), false, 0},
      {"short", placement(0, 0, 800, 600).toRecord().left(43), false, 0},
      {"long", placement(0, 0, 800, 600).toRecord() + 'x', false, 0},
      {"799 wide", placement(0, 0, 799, 600).toRecord(), false, 0},
      {"599 high", placement(0, 0, 800, 599).toRecord(), false, 0},
      {"inverted", placement(900, 700, 0, 0).toRecord(), false, 0},
      {"800 x 600", placement(0, 0, 800, 600).toRecord(), true, WindowPlacement::Normal},
      {"on the second monitor only", placement(2000, 100, 3000, 900).toRecord(), true, WindowPlacement::Normal},
      {"partly on a monitor", placement(-700, -500, 100, 100).toRecord(), true, WindowPlacement::Normal},
      {"monitor no longer connected", placement(3300, 0, 4300, 800).toRecord(), false, 0},
      {"touching the edge only", placement(-800, 0, 0, 600).toRecord(), false, 0},
      {"extreme corners", placement(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX).toRecord(), false, 0},
      {"closed maximised", placement(0, 0, 800, 600, WindowPlacement::Maximized).toRecord(), true,
       WindowPlacement::Maximized},
      {"closed minimised reopens normal", placement(0, 0, 800, 600, WindowPlacement::Minimized).toRecord(), true,
       WindowPlacement::Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = placementToRestore(c.saved, screens);
    ASSERT_EQ(p.has_value(), c.applies);
    if (!p) continue;
    EXPECT_EQ(p->showCommand, c.showCommand);
    EXPECT_EQ(p->length, 44);
  }
  // A length field other than 44 alone does not make a record unusable: the restored placement
  // carries 44 again.
  WindowPlacement badLength = placement(0, 0, 800, 600);
  badLength.length = 7;
  const auto fixed = placementToRestore(badLength.toRecord(), screens);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->length, 44);
}

}  // namespace
}  // namespace vantrel::host
