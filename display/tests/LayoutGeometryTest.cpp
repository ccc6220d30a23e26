// Cell geometry of the layouts, cell styles, crop rectangles and heights.
#include <gtest/gtest.h>

#include "display/CellDrawing.h"
#include "display/ScreenLayout.h"

namespace varnel {
namespace {

// The rectangle is in pixels of a width x height display, with right and bottom exclusive: cell 0
// of layout 4 ends at x 200, where cell 5 begins.
struct CellCase {
  uint32_t width, height;
  ScreenLayout layout;
  int cell;
  RECT rect;  // left, top, right, bottom
};

TEST(LayoutGeometry, CellRectanglesOfEveryLayoutKind) {
  // Integer division sets the edges: layout 3 in 704 x 576 has steps of 234 and 192, so its middle
  // cell 4 runs from (234, 192) to (468, 384). In the mixed layouts a cell may span several steps,
  // as cell 0 of layout 6 takes two thirds of 600 each way.
  const CellCase cases[] = {
      {803, 605, 4, 0, {0, 0, 200, 151}},  // strips x 800..803, y 604..605 belong to no cell
      {803, 605, 4, 5, {200, 151, 400, 302}},  {803, 605, 4, 15, {600, 453, 800, 604}},
      {640, 480, 8, 0, {0, 0, 480, 360}},      {640, 480, 8, 7, {480, 360, 640, 480}},
      {640, 480, 8, 3, {480, 240, 640, 360}},  {704, 576, 1, 0, {0, 0, 704, 576}},
      {704, 576, 2, 3, {352, 288, 704, 576}},  {704, 576, 3, 4, {234, 192, 468, 384}},
      {704, 576, 5, 24, {560, 460, 700, 575}}, {600, 600, 6, 0, {0, 0, 400, 400}},
      {600, 600, 6, 2, {400, 200, 600, 400}},  {640, 480, 7, 1, {320, 0, 640, 240}},
      {640, 480, 7, 6, {480, 360, 640, 480}},  {640, 480, 9, 1, {320, 0, 640, 240}},
      {640, 480, 9, 9, {480, 360, 640, 480}},  {640, 480, 10, 7, {320, 240, 640, 480}},
      {640, 480, 10, 9, {160, 360, 320, 480}},
  };
  for (const auto& c : cases) {
    // Fresh tables for each case keep the geometry of one display size from reaching the next.
    LayoutTables t = BuildLayoutTables();
    ComputeCellGeometry(t, c.width, c.height);
    const LayoutCell& cell = t[c.layout].cells.at(c.cell);
    EXPECT_EQ((RECT{cell.left, cell.top, cell.right, cell.bottom}), c.rect)
        << "layout " << c.layout << " cell " << c.cell << " in " << c.width << "x" << c.height;
  }
}

TEST(LayoutGeometry, CountsAndGrids) {
  const LayoutTables t = BuildLayoutTables();
  const int counts[kLayoutCount] = {0, 1, 4, 9, 16, 25, 6, 7, 8, 10, 10};
  // Each nibble gives the steps along one side. Layout 8 has 0x44, 16 squares; one cell takes 3 x
  // 3 of them and 7 stay single, which makes its 8 cells.
  const uint8_t grids[kLayoutCount] = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x33, 0x44, 0x44, 0x44, 0x44};
  for (int l = 0; l < kLayoutCount; ++l) {
    EXPECT_EQ(t[l].cellCount, counts[l]) << l;
    EXPECT_EQ(t[l].cells.size(), size_t(counts[l])) << l;
    EXPECT_EQ(t[l].grid, grids[l]) << l;
  }
  EXPECT_EQ(kLayoutCellCounts[0], 1) << "SetLayout counts one cell for layout 0";
}

TEST(LayoutGeometry, CellStyles) {
  // In mixed layouts the style follows the cell, not only the layout: in layout 9 the large cell 1
  // gets 12 points and the small cell 2 gets 8. Layouts 0 and 11 get the same {8, 2} as layout 4.
  const struct {
    ScreenLayout layout;
    int cell;
    CellStyle style;
  } cases[] = {{1, 0, {16, 4}}, {2, 3, {12, 3}}, {3, 8, {10, 3}},  {4, 5, {8, 2}},  {0, 0, {8, 2}},  {5, 24, {7, 1}},
               {6, 0, {12, 3}}, {6, 1, {10, 3}}, {7, 2, {12, 3}},  {7, 3, {8, 3}},  {8, 0, {14, 3}}, {8, 7, {8, 3}},
               {9, 1, {12, 3}}, {9, 2, {8, 3}},  {10, 7, {12, 3}}, {10, 6, {8, 3}}, {11, 0, {8, 2}}};
  for (const auto& c : cases) {
    const CellStyle s = CellStyleOf(c.layout, c.cell);
    EXPECT_EQ(s.points, c.style.points) << c.layout << "/" << c.cell;
    EXPECT_EQ(s.penWidth, c.style.penWidth) << c.layout << "/" << c.cell;
  }
}

TEST(LayoutGeometry, StretchSourceAndFrameHeights) {
  const struct {
    int32_t w, h;
    RECT source;
    int32_t bitmapHeight, captureHeight;
  } cases[] = {
      {720, 288, {5, 5, 705, 273}, 576, 576}, {720, -288, {5, 5, 705, 273}, -576, -576},  // sign kept
      {352, 240, {5, 5, 342, 230}, 240, 240}, {352, 144, {5, 5, 342, 134}, 288, 288},
      {720, 350, {5, 5, 705, 335}, 700, 350},  // the capture rule stops at 300 rows
      {720, 480, {5, 5, 705, 465}, 480, 480}, {704, 576, {5, 5, 689, 561}, 576, 576},
      {352, 286, {5, 5, 342, 271}, 286, 286}, {700, 280, {5, 5, 690, 270}, 280, 280},
      {15, 15, {5, 5, 5, 5}, 30, 30},  // too small to crop: empty
  };
  for (const auto& c : cases) {
    const RECT s = StretchSource(c.w, c.h);
    // An empty crop need only be empty; its exact corners are not compared.
    if (c.source.right == c.source.left) EXPECT_TRUE(IsRectEmpty(s)) << c.w << "x" << c.h;
    else EXPECT_EQ(s, c.source) << c.w << "x" << c.h;
    // The two heights differ for 720 x 350, where the bitmap doubles to 700 and the capture stays
    // at 350.
    EXPECT_EQ(CameraBitmapHeight(c.w, c.h), c.bitmapHeight) << c.w << "x" << c.h;
    EXPECT_EQ(CaptureHeight(c.w, c.h), c.captureHeight) << c.w << "x" << c.h;
  }
}

TEST(LayoutGeometry, TextPlacement) {
  // The text area of cell 5 of a 200 x 151 layout-4 cell: (204, 155) to (396, 298), 8 points.
  const RECT area{204, 155, 396, 298};
  const TextPlacement title = PlaceText(kTitlePosition, area, 8);
  EXPECT_EQ(title.rect, (RECT{204, 155, 204 + 4 * 32, 155 + 24}));
  EXPECT_EQ(title.format, 0x40180u);
  const TextPlacement time = PlaceText(kTimePosition, area, 8);
  // The area is 298 - 155 = 143 rows high, so d is 125 and the time's box covers rows 280 to 296,
  // two short of the area's bottom.
  const int32_t d = 143 - 8 - 10;
  EXPECT_EQ(time.rect, (RECT{204 + 32, 155 + d, 204 + 160, 155 + d + 16}));
  EXPECT_EQ(time.format, 0x40189u);
  // A cell lower than the text: d goes negative.
  EXPECT_EQ(PlaceText(kTimePosition, {0, 0, 60, 10}, 8).rect.top, 10 - 18);
  // The third field of the time, 0 here, does not appear in the text; the day is the fourth.
  // Month, day and the clock fields are padded to two digits.
  EXPECT_EQ(FormatOverlayTime({2007, 3, 0, 5, 14, 7, 9, 0}), u"2007/03/05 14:07:09");
}

}  // namespace
}  // namespace varnel
