/*
 * Draws small pictures into memory bitmaps and reads them back pixel by pixel, covering DIB
 * stretching, transparent copies, lines, shapes, text and bitmap files. Most tests build a Canvas,
 * select pens, brushes or fonts into its DC, draw, and compare single pixels, a text picture or
 * the bounding box of the ink. DibInfo and DibBits make matching headers and pixel data, so the
 * two must be given the same size, depth and row order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// A memory DC with a fresh bitmap selected, filled with one colour.
struct Canvas {
  // The bitmap starts in one known colour, so a test can tell drawn pixels from untouched ones.
  // The previous bitmap is kept for the destructor.
  Canvas(int w, int h, COLORREF fill = RGB(0, 0, 0)) : bitmap(CreateCompatibleBitmap(nullptr, w, h)) {
    previous = SelectObject(dc, bitmap.Get());
    OwnedBrush brush(CreateSolidBrush(fill));
    FillRect(dc, {0, 0, w, h}, brush.Get());
  }
  // Puts the old bitmap back first, so the canvas's own bitmap is no longer selected when its
  // owner deletes it. Members then go in reverse order, the bitmap before the DC.
  ~Canvas() { SelectObject(dc, previous); }
  MemoryDc dc;
  OwnedBitmap bitmap;
  HBITMAP previous;
};

// A negative height marks a top-down DIB, with the top row stored first. The image size uses the
// absolute height, so both orders describe the same number of bytes.
BITMAPINFO DibInfo(int w, int h, uint16_t bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biSizeImage = DibRowBytes(w, bits) * static_cast<uint32_t>(std::abs(h));
  return info;
}

// Rows listed top row first; stored in the DIB's own row order.
std::vector<uint8_t> DibBits(const std::vector<std::vector<COLORREF>>& rows, bool bottomUp, uint16_t bits) {
  // The picture needs at least one row, and the other rows must be as long as the first, which
  // sets the width.
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  uint32_t rowBytes = DibRowBytes(w, bits);
  std::vector<uint8_t> out(rowBytes * h, 0);
  for (int y = 0; y < h; ++y) {
    // With two rows and bottomUp set, picture row 0 goes to stored row 1 and row 1 to stored row
    // 0.
    uint8_t* p = out.data() + rowBytes * (bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x, p += bits / 8) {
      // DIB pixels are stored blue, green, red. At 32 bits the fourth byte keeps its initial 0, as
      // does the padding at the end of a row.
      p[0] = GetBValue(rows[y][x]);
      p[1] = GetGValue(rows[y][x]);
      p[2] = GetRValue(rows[y][x]);
    }
  }
  return out;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255),
                   kBlack = RGB(0, 0, 0);

TEST(StretchDIBits, RowOrderAndSourceRectangle) {
  const std::vector<std::vector<COLORREF>> picture = {{kRed, kGreen}, {kBlue, kWhite}};
  struct Case {
    bool bottomUp;
    uint16_t bits;
    int sx, sy;  // a 1 x 1 source rectangle in DIB coordinates
    COLORREF expected;
  } cases[] = {
      {true, 24, 0, 0, kBlue},                             // bottom-up: y counts from the bottom row
      {true, 24, 1, 1, kGreen},  {false, 24, 0, 0, kRed},  // top-down: from the top row
      {false, 32, 1, 1, kWhite}, {true, 32, 1, 0, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bottomUp " << c.bottomUp << " bits " << c.bits << " at " << c.sx << ","
                                    << c.sy);
    auto bits = DibBits(picture, c.bottomUp, c.bits);
    // The sign of the height has to match the order in which DibBits stored the rows, or the
    // picture would come out upside down.
    BITMAPINFO info = DibInfo(2, c.bottomUp ? 2 : -2, c.bits);
    Canvas canvas(4, 4);
    SetStretchBltMode(canvas.dc, COLORONCOLOR);
    // The whole picture keeps its top row on top in both orders.
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kWhite);
    // One source pixel is stretched over 2 x 2. The result counts source rows, hence 1 although
    // two rows are drawn. In the second case, y = 1 from the bottom is the top row and x = 1 is
    // its green pixel.
    EXPECT_EQ(StretchDIBits(canvas.dc, 2, 2, 2, 2, c.sx, c.sy, 1, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), c.expected);
  }
}

TEST(StretchDIBits, RejectsBadInputWithoutDrawing) {
  auto bits = DibBits({{kRed, kGreen}, {kBlue, kWhite}}, true, 24);
  BITMAPINFO info = DibInfo(2, 2, 24);
  Canvas canvas(2, 2);
  // The source rectangle is 3 wide but the picture only 2.
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 3, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(
      StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY, bits.size() - 1), 0)
      << "fewer bytes than the header describes";
  BITMAPINFO odd = DibInfo(2, 2, 16);
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), &odd, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 0, 2, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
  // One check after all four refusals is enough: the picture's top left pixel is red, so a call
  // that had drawn would show here.
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kBlack);
}

TEST(StretchDIBits, HalftoneAveragesTheAreaColorOnColorPicksAPixel) {
  // Two 2 x 2 blocks: black/white checker (mean 127.5) and a 0/60/120/180 ramp (mean 90).
  auto grey = [](uint8_t v) { return RGB(v, v, v); };
  // Columns 0 and 1 hold the checker, columns 2 and 3 the ramp, so each block shrinks to one pixel
  // of the 2 x 1 canvas.
  auto bits = DibBits({{grey(0), grey(255), grey(0), grey(60)}, {grey(255), grey(0), grey(120), grey(180)}}, false, 32);
  BITMAPINFO info = DibInfo(4, -2, 32);
  Canvas canvas(2, 1);
  SetStretchBltMode(canvas.dc, HALFTONE);
  ASSERT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 1, 0, 0, 4, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  // (0 + 255 + 255 + 0) / 4 = 127.5 cannot be stored exactly, so the tolerance allows rounding
  // either way.
  EXPECT_NEAR(GetRValue(GetPixel(canvas.dc, 0, 0)), 127.5, 1.5);
  EXPECT_NEAR(GetRValue(GetPixel(canvas.dc, 1, 0)), 90, 1.5);
  // A source rectangle inside the picture: the ramp alone.
  ASSERT_EQ(StretchDIBits(canvas.dc, 0, 0, 1, 1, 2, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_NEAR(GetRValue(GetPixel(canvas.dc, 0, 0)), 90, 1.5);

  SetStretchBltMode(canvas.dc, COLORONCOLOR);
  ASSERT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 1, 0, 0, 4, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  uint8_t left = GetRValue(GetPixel(canvas.dc, 0, 0));
  // Which pixel is picked is left open; an average near 127 would fail.
  EXPECT_TRUE(left == 0 || left == 255) << int(left);
}

TEST(TransparentBlt, SkipsTheKeyColour) {
  Canvas source(3, 1, kBlue);
  // The middle pixel alone differs from the key, so it alone should replace the green below.
  SetPixel(source.dc, 1, 0, kRed);
  Canvas dest(3, 1, kGreen);
  ASSERT_TRUE(TransparentBlt(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, 3, 1, kBlue));
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), kGreen);
  EXPECT_EQ(GetPixel(dest.dc, 1, 0), kRed);
  EXPECT_EQ(GetPixel(dest.dc, 2, 0), kGreen);
}

// The pixels set in a canvas as a picture, '#' for the pen colour.
std::string Picture(HDC dc, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    // The match is exact, so a smoothed, greyish pixel counts as unset and shows up as a
    // difference.
    for (int x = 0; x < w; ++x) out += GetPixel(dc, x, y) == kWhite ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(Lines, ArePixelExact) {
  Canvas canvas(6, 6);
  OwnedPen thin(CreatePen(PS_SOLID, 1, kWhite));
  SelectedObject<HPEN> selected(canvas.dc, thin.Get());
  MoveToEx(canvas.dc, 0, 0, nullptr);
  LineTo(canvas.dc, 4, 0);  // end point excluded
  MoveToEx(canvas.dc, 0, 2, nullptr);
  // A slope of one pixel a row sets (0, 2), (1, 3) and (2, 4); the end point (3, 5) stays clear.
  LineTo(canvas.dc, 3, 5);
  EXPECT_EQ(Picture(canvas.dc, 6, 6),
            "####..\n"
            "......\n"
            "#.....\n"
            ".#....\n"
            "..#...\n"
            "......\n");
}

TEST(Lines, WidePenFrameHasFullCorners) {
  Canvas canvas(8, 8);
  OwnedPen wide(CreatePen(PS_SOLID, 2, kWhite));
  SelectedObject<HPEN> selected(canvas.dc, wide.Get());
  // The four sides of a cell border, each started with a move.
  const POINT path[][2] = {{{2, 2}, {2, 6}}, {{2, 6}, {6, 6}}, {{6, 6}, {6, 2}}, {{6, 2}, {2, 2}}};
  for (const auto& side : path) {
    MoveToEx(canvas.dc, side[0].x, side[0].y, nullptr);
    LineTo(canvas.dc, side[1].x, side[1].y);
  }
  // The pen of width 2 covers the given coordinate and the one before it: the sides at 2 fill 1
  // and 2, those at 6 fill 5 and 6. That leaves a hole of 2 x 2 in the middle.
  EXPECT_EQ(Picture(canvas.dc, 8, 8),
            "........\n"
            ".######.\n"
            ".######.\n"
            ".##..##.\n"
            ".##..##.\n"
            ".######.\n"
            ".######.\n"
            "........\n");
}

TEST(Shapes, RectangleOutlinesAndFills) {
  Canvas canvas(5, 5);
  OwnedPen pen(CreatePen(PS_SOLID, 1, kWhite));
  OwnedBrush brush(CreateSolidBrush(kRed));
  SelectedObject<HPEN> p(canvas.dc, pen.Get());
  SelectedObject<HBRUSH> b(canvas.dc, brush.Get());
  // The right and bottom edges are exclusive, so the outline runs along 0 and 3, the brush fills 1
  // and 2, and (4, 4) keeps the background.
  Rectangle(canvas.dc, 0, 0, 4, 4);
  EXPECT_EQ(GetPixel(canvas.dc, 3, 3), kWhite);
  EXPECT_EQ(GetPixel(canvas.dc, 1, 2), kRed);
  EXPECT_EQ(GetPixel(canvas.dc, 4, 4), kBlack);
}

// Bounding box of the pixels that are not the background.
RECT Ink(HDC dc, int w, int h, COLORREF background) {
  // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom are
  // one past the ink; with no ink they stay -1.
  RECT box{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(dc, x, y) != background)
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  return box;
}

TEST(Text, FacesResolveToInstalledFamilies) {
  (void)test::TestApp();
  struct Case {
    std::u16string face;
    const char* family;
  } cases[] = {{u"Arial", "Liberation Sans"}, {u"Fixedsys", "DejaVu Sans Mono"}, {u"Tahoma", "DejaVu Sans"}};
  for (const Case& c : cases) {
    // A negative height asks for the character height without the internal leading: 9 points at 96
    // dots an inch are 12 pixels.
    OwnedFont font(CreateFont(-MulDiv(9, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.face));
    ASSERT_TRUE(font);
    EXPECT_EQ(ResolvedFontFamily(font.Get()), c.family);
  }
  // 8 * 96 / 72 is 10.67, so MulDiv has to round to the nearest, not cut off.
  EXPECT_EQ(MulDiv(8, 96, 72), 11);
}

TEST(Text, CentresAndShortensWithEllipsis) {
  (void)test::TestApp();
  OwnedFont font(CreateFont(-MulDiv(10, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial"));
  Canvas canvas(120, 40);
  SelectedObject<HFONT> selected(canvas.dc, font.Get());
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, kWhite);

  RECT cell{0, 0, 120, 40};
  ASSERT_GT(DrawText(canvas.dc, u"HH", &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  RECT ink = Ink(canvas.dc, 120, 40, kBlack);
  // The middle of the 120 x 40 cell is (60, 20). The tolerance allows for the blank space that the
  // font leaves around its letters.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 3);

  // A long date in a narrow box: without the ellipsis and clipping it runs
  // past the box; with DT_WORD_ELLIPSIS it is shortened to fit. The tab
  // length comes from the parameters, so DT_TABSTOP leaves DT_NOCLIP a flag.
  const std::u16string date = u"2007/03/05 14:07:09";
  struct Case {
    uint32_t format;
    bool overruns;
  } cases[] = {{DT_LEFT | DT_NOCLIP, true},
               {DT_LEFT | DT_NOCLIP | DT_WORD_ELLIPSIS, false},
               {DT_LEFT | DT_TABSTOP | DT_NOCLIP, true},
               {DT_LEFT | DT_TABSTOP, false},
               {DT_LEFT | DT_TABSTOP | DT_NOCLIP | DT_WORD_ELLIPSIS, false}};
  for (const Case& c : cases) {
    // The canvas is wider than the 50 pixel box, so text that runs over has somewhere to show. A
    // new one for each case keeps old ink out of the measurement.
    Canvas narrow(120, 40);
    SelectedObject<HFONT> f(narrow.dc, font.Get());
    SetBkMode(narrow.dc, TRANSPARENT);
    SetTextColor(narrow.dc, kWhite);
    RECT box{0, 0, 50, 30};
    DRAWTEXTPARAMS params;
    params.iTabLength = 1;
    DrawTextEx(narrow.dc, date, &box, c.format, &params);
    // Ink's right side is exclusive, so more than 50 means a pixel in column 50 or beyond.
    EXPECT_EQ(Ink(narrow.dc, 120, 40, kBlack).right > 50, c.overruns) << std::hex << c.format;
  }

  RECT measure{0, 0, 0, 0};
  DRAWTEXTPARAMS margins;
  margins.iLeftMargin = 4;
  margins.iRightMargin = 4;
  DrawTextEx(canvas.dc, date, &measure, DT_CALCRECT, &margins);
  EXPECT_GT(measure.right, 60);
  // The side margins must not change the height. This call measures too, overwriting cell, which
  // is not needed any more.
  EXPECT_EQ(measure.bottom, DrawText(canvas.dc, date, &cell, DT_CALCRECT));
}

TEST(Bitmaps, PngAndDibRoundTrip) {
  Canvas canvas(3, 2, kGreen);
  SetPixel(canvas.dc, 2, 1, kRed);
  test::ScratchDir dir;
  const std::string path = dir.Path("round-trip.png");
  ASSERT_TRUE(SaveBitmapPng(canvas.bitmap.Get(), path));
  OwnedBitmap loaded(LoadBitmapFile(path));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(GetBitmapPixels(loaded.Get()), GetBitmapPixels(canvas.bitmap.Get()));

  BITMAPINFO info{};
  info.bmiHeader.biBitCount = 24;
  // Without a buffer the call only completes the header for the chosen bit count; the image size
  // it fills in then sizes the buffer for the real read.
  ASSERT_EQ(GetDIBits(canvas.bitmap.Get(), 0, 2, nullptr, 0, &info), 2);
  std::vector<uint8_t> bits(info.bmiHeader.biSizeImage);
  ASSERT_EQ(GetDIBits(canvas.bitmap.Get(), 0, 2, bits.data(), bits.size(), &info), 2);
  OwnedBitmap back(CreateBitmapFromDib(info, bits.data(), bits.size()));
  EXPECT_EQ(GetBitmapPixels(back.Get()), GetBitmapPixels(canvas.bitmap.Get()));
  // One byte too few must give no rows at all, not a partial copy.
  EXPECT_EQ(GetDIBits(canvas.bitmap.Get(), 0, 2, bits.data(), bits.size() - 1, &info), 0);
}

TEST(Bitmaps, DeletedWhileSelectedStaysUsableAndBlitMayOverlap) {
  MemoryDc dc;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 1);
  HBITMAP previous = SelectObject(dc, bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  // Deleting ends the handle at once, but the DC still holds the bitmap, so the drawing below goes
  // on working.
  EXPECT_FALSE(DeleteObject(bitmap)) << "the handle is gone";
  SetPixel(dc, 0, 0, kRed);
  SetPixel(dc, 1, 0, kGreen);
  // Columns 0 and 1 move to 1 and 2. A plain copy from left to right would overwrite the green in
  // column 1 before reading it and leave red in column 2.
  ASSERT_TRUE(BitBlt(dc, 1, 0, 2, 1, dc, 0, 0, SRCCOPY));  // overlapping, same surface
  EXPECT_EQ(GetPixel(dc, 1, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 2, 0), kGreen);
  SelectObject(dc, previous);
  EXPECT_FALSE(CreateCompatibleBitmap(dc, 0, 5));
}

}  // namespace
}  // namespace varnel
