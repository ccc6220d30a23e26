// The clock shows the time of its time source in the skin's glyphs.
#include <gtest/gtest.h>

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "skin/DisplayTimeDate.h"
#include "skin/SkinApi.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// Leaves every message to the default handling, so what the tests see beyond that comes from the
// clock that subclasses the window.
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

SystemTime At(int h, int m, int s) {
  SystemTime t{};
  t.year = 2008;
  t.month = 3;
  t.day = 14;
  t.hour = static_cast<uint16_t>(h);
  t.minute = static_cast<uint16_t>(m);
  t.second = static_cast<uint16_t>(s);
  return t;
}

class ClockTest : public ::testing::Test {
 protected:
  // The window is 84 by 12, the size the tests expect of the clock image.
  void SetUp() override {
    UseBuiltInSkin();
    WNDCLASS wc;
    wc.lpfnWndProc = &StaticProc;
    wc.lpszClassName = u"ClockTestStatic";
    RegisterClass(wc);
    control = CreateWindow(u"ClockTestStatic", u"time", 0, 0, 0, 84, 12, nullptr, 203, kModuleInstance, nullptr);
    ASSERT_TRUE(control);
    ASSERT_TRUE(clock.SubclassWindow(control));
  }
  void TearDown() override {
    // The clock stops while its window still exists.
    clock.Stop();
    DestroyWindow(control);
  }

  // The clock image's pixels in one cell, and the glyph strip's pixels of one glyph.
  static std::vector<uint32_t> Crop(const std::vector<uint32_t>& pixels, int stride, int left, int width) {
    // Pixels lie row by row, so (x, y) is at y * stride + x. With a stride of 84, a cell at left 9
    // starts its second row at index 93.
    std::vector<uint32_t> out;
    for (int y = 0; y < 12; ++y)
      for (int x = left; x < left + width; ++x) out.push_back(pixels[y * stride + x]);
    return out;
  }

  SystemTime now = At(0, 0, 0);
  // The lambda reads the fixture's now at each call, so a test moves the clock's time by assigning
  // to now.
  DisplayTimeDate clock{[this] { return now; }};
  HWND control;
};

TEST_F(ClockTest, CellsShowTheGlyphsOfTheTime) {
  const HBITMAP strip = CurrentSkin()->Bitmap(skinid::kClockGlyphs);
  const int stripWidth = GetBitmapSize(strip).cx;
  std::vector<uint32_t> stripPixels = GetBitmapPixels(strip);
  // Keeps the top 12 rows, the height that Crop reads.
  stripPixels.resize(static_cast<size_t>(stripWidth) * 12);
  enum : int { Colon = 10, Morning = 11, Afternoon = 12 };
  // Each left edge is the sum of the widths before it: digit d starts at 9 * d, the colon at 90,
  // and the two half-day glyphs at 96 and 114, which ends the strip at 132.
  const int glyphLeft[13] = {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 96, 114};
  const int glyphWidth[13] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 18, 18};
  struct Case {
    SystemTime time;
    int glyphs[9];
  };
  const Case cases[] = {
      {At(9, 5, 7), {0, 9, Colon, 0, 5, Colon, 0, 7, Morning}},
      {At(11, 59, 59), {1, 1, Colon, 5, 9, Colon, 5, 9, Morning}},
      {At(12, 0, 0), {1, 2, Colon, 0, 0, Colon, 0, 0, Afternoon}},  // noon is afternoon
      {At(12, 30, 0), {1, 2, Colon, 3, 0, Colon, 0, 0, Afternoon}},
      {At(13, 0, 0), {1, 3, Colon, 0, 0, Colon, 0, 0, Afternoon}},
      {At(0, 0, 0), {0, 0, Colon, 0, 0, Colon, 0, 0, Morning}},
      {At(23, 59, 59), {2, 3, Colon, 5, 9, Colon, 5, 9, Afternoon}},
  };
  bool started = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time.hour << ":" << c.time.minute << ":" << c.time.second);
    now = c.time;
    // The first case is drawn by Start and the later ones by a timer message, so both ways of
    // refreshing the image are checked.
    if (!started) {
      clock.Start();
      started = true;
    } else {
      SendMessage(control, WM_TIMER, DisplayTimeDate::kTimerId, 0);  // as the half-second timer does
    }
    ASSERT_TRUE(clock.Image());
    const std::vector<uint32_t> image = GetBitmapPixels(clock.Image());
    // Six digits, two colons and one half-day glyph fill the width: 6 * 9 + 2 * 6 + 18 = 84.
    ASSERT_EQ(image.size(), 84u * 12u);
    for (int i = 0; i < 9; ++i) {
      RECT cell;
      // The nine cells have consecutive ids from the hour tens on, in the order of the glyphs in a
      // case.
      SMAPI_GetResourceRect(static_cast<unsigned short>(skinid::kClockHourTens + i), &cell);
      const int g = c.glyphs[i];
      ASSERT_EQ(RectWidth(cell), glyphWidth[g]);
      EXPECT_EQ(Crop(image, 84, cell.left, RectWidth(cell)), Crop(stripPixels, stripWidth, glyphLeft[g], glyphWidth[g]))
          << "cell " << 49 + i;
    }
  }
}

TEST_F(ClockTest, ShowsMagentaUntilStartedAndTheImageOnceStarted) {
  HBITMAP target = CreateCompatibleBitmap(nullptr, 84, 12);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, target);
  SendMessage(control, WM_ERASEBKGND, dc.Raw(), 0);
  EXPECT_EQ(GetBitmapPixels(target), std::vector<uint32_t>(84 * 12, 0xFF00FF));
  now = At(9, 5, 7);
  clock.Start();
  SendMessage(control, WM_ERASEBKGND, dc.Raw(), 0);
  EXPECT_EQ(GetBitmapPixels(target), GetBitmapPixels(clock.Image()));
  clock.Stop();
  EXPECT_FALSE(clock.Image());
  // The DC goes before the bitmap, because GDI does not delete a bitmap that is still selected
  // into one.
  DeleteDC(dc);
  DeleteObject(target);
}

TEST_F(ClockTest, TheTimerRefreshesTheImage) {
  now = At(9, 5, 7);
  clock.Start();
  const std::vector<uint32_t> first = GetBitmapPixels(clock.Image());
  now = At(9, 5, 8);
  // Pumps the event loop for up to three seconds. No timer message is sent by hand here, so the
  // clock's own timer has to bring the change.
  EXPECT_TRUE(test::TestApp().RunUntil([&] { return GetBitmapPixels(clock.Image()) != first; }, 3000));
}

}  // namespace
}  // namespace varnel
