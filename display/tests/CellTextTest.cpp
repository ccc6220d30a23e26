// The camera titles and picture times over the cells: the time reads whole
// in every layout at the player's display size, and in smaller displays too
// as long as a legible size fits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DisplayTestSupport.h"
#include "OverlayInk.h"
#include "display/CellDrawing.h"
#include "records/FrameHeader.h"

namespace varnel {
namespace {

using test::DisplayHost;
using test::TestPicture;

constexpr char16_t kTime[] = u"2007/03/05 14:07:09";

// A flat grey recorder picture of one camera, dated 2007-03-05 14:07:09,
// with the camera's number stamped into its first row as the recorder does.
void ShowCamera(DisplayManager& d, int camera) {
  TestPicture p(720, 288);
  std::memset(p.pixels.data(), 100, p.pixels.size());
  static constexpr int kCodeColumns[4] = {64, 80, 96, 112};
  for (int bit = 0; bit < 4; ++bit)
    if (camera >> (3 - bit) & 1) p.Block(0, kCodeColumns[bit], 0xFFFFFF);
  std::vector<uint8_t> record(1024, 0);
  FrameHeader header{};
  header.recordKind = kRecordKindA;
  header.recorderType = 4;
  header.channelCountCode = 0x16;
  header.yearOffset = 11;
  header.month = 3;
  header.day = 5;
  header.hour = 14;
  header.minute = 7;
  header.second = 9;
  header.ToBytes(record.data());
  record[512] = 0xF0;  // drawn as it is stored
  ASSERT_EQ(d.ShowSplitPicture(p.info, record.data(), record.size(), p.pixels.data(), p.pixels.size()),
            ChannelMask{1} << camera);
}

// The largest size, from the cell's own down to the smallest overlay size,
// at which the whole time fits in the cell less its margins; 0 when none.
int32_t WholeSize(DisplayManager& d, int32_t points, int32_t cellWidth) {
  for (int32_t p = points; p >= kSmallestOverlayPoints; --p)
    if (test::OverlayTextWidth(d, p, kTime) <= cellWidth - 4 * kOverlayTextMargin) return p;
  return 0;
}

TEST(CellText, TimeReadsWholeInEveryLayout) {
  enum Size { Own, Smaller, Shortened };  // of each cell's text
  const struct {
    ScreenLayout layout;
    int32_t width, height;
    Size size;
  } cases[] = {// The player's display.
               {0, 672, 504, Own},
               {1, 672, 504, Own},
               {2, 672, 504, Own},
               {3, 672, 504, Own},
               {4, 672, 504, Own},
               {5, 672, 504, Own},
               {6, 672, 504, Own},
               {7, 672, 504, Own},
               {8, 672, 504, Own},
               {9, 672, 504, Own},
               {10, 672, 504, Own},
               // Smaller ones: a smaller size where the cell's own does not fit, the
               // ellipsis only where not even the smallest does.
               {4, 440, 330, Smaller},
               {5, 480, 360, Smaller},
               {4, 200, 150, Shortened}};
  for (const auto& c : cases) {
    const std::string where = "layout " + std::to_string(c.layout) + " at " + std::to_string(c.width);
    DisplayHost h(c.width, c.height, c.layout);
    DisplayManager& d = h.display;
    uint8_t identity[kCameraSlots];
    for (int i = 0; i < kCameraSlots; ++i) identity[i] = static_cast<uint8_t>(i);
    d.SetLayout(c.layout, identity);
    for (int camera = 0; camera < 16; ++camera) ShowCamera(d, camera);
    d.SetOverlays(0, 0);
    const auto plain = test::BackPixels(d);
    d.SetOverlays(0, 1);
    const auto timed = test::BackPixels(d);

    const LayoutDescriptor layout = d.Layout().Of(c.layout);
    if (layout.cells.empty()) { EXPECT_EQ(plain, timed) << where << ": no cell, no text"; }
    for (size_t k = 0; k < layout.cells.size() && k < 16; ++k) {
      const LayoutCell& cell = layout.cells[k];
      const RECT box{cell.left, cell.top, cell.right, cell.bottom};
      const RECT ink = test::InkBetween(timed, plain, c.width, box);
      const int32_t points = CellStyleOf(c.layout, static_cast<int>(k)).points;
      const int32_t size = WholeSize(d, points, RectWidth(box));
      const std::string at = where + " cell " + std::to_string(k);
      ASSERT_FALSE(IsRectEmpty(ink)) << at;
      EXPECT_EQ(c.size == Own, size == points) << at << ": the cell's own size fits";
      EXPECT_EQ(c.size == Shortened, size == 0) << at << ": no size fits";
      EXPECT_NEAR((ink.left + ink.right) / 2.0, (box.left + box.right) / 2.0, 4) << at << ": centred";
      if (size == 0) {
        // Shortened, but kept inside its cell.
        EXPECT_GE(ink.left, box.left) << at;
        EXPECT_LE(ink.right, box.right) << at;
        continue;
      }
      // The ink spans the font's width of the whole text (its outline adds a
      // pixel each side; the first and last glyphs' side bearings take a few).
      EXPECT_NEAR(RectWidth(ink), test::OverlayTextWidth(d, size, kTime), 3) << at << " at " << size << " points";
    }
  }
}

}  // namespace
}  // namespace varnel
