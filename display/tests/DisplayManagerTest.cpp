// The display surface: camera mapping, redraws, picture access, camera
// bitmaps, and the exclusion of layout changes and picture stores.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "DisplayTestSupport.h"
#include "display/CellDrawing.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"
#include "records/FrameHeader.h"

namespace varnel {
namespace {

using test::DisplayHost;
using test::TestPicture;

// A grey-level picture for camera c of a block-stream block.
void ShowGrey(DisplayManager& d, int camera, uint8_t level, int32_t w = 352, int32_t h = 240) {
  // The rows hold one value throughout, so turning the height positive changes how the picture is
  // described and not how it looks. The expected mask has the camera's own bit set, 1u << 3 = 8
  // for camera 3. A failed ASSERT_EQ in here leaves this helper alone, and the calling test runs
  // on.
  TestPicture p(w, h, 24);
  p.info.bmiHeader.biHeight = h;  // bottom-up, as the JPEG decoder gives it
  std::memset(p.pixels.data(), level, p.pixels.size());
  RvdeBlockHeader block{};
  block.yearOffset = 11;
  block.month = 3;
  block.day = 5;
  ASSERT_EQ(d.ShowJpegPicture(p.info, block, p.pixels.data(), p.pixels.size(), camera), 1u << camera);
}

// Copies the back buffer anew on each call, so a value read earlier doesn't follow later drawing.
// The pixels are indexed with the top row first. Their order is 0x00RRGGBB while a COLORREF holds
// red in its low byte; the greys and the white compared in these tests read the same both ways.
COLORREF BackPixel(const DisplayManager& d, int x, int y) {
  OwnedBitmap copy = d.Surface().CopyBackBuffer();
  const SIZE size = GetBitmapSize(copy.Get());
  const auto pixels = GetBitmapPixels(copy.Get());
  return pixels.at(size_t(y) * size.cx + x);  // 0x00RRGGBB
}

// Checks the two directions of the mapping against each other: CellCamera answers from the list
// given to SetLayout, CameraCell is the reverse lookup. kNoCamera is the answer in both
// directions, for a cell without a camera and for a camera without a cell.
TEST(DisplayManager, CameraToCellMapping) {
  DisplayHost h(704, 576, 4);
  DisplayManager& d = h.display;
  for (int i = 0; i < kCameraSlots; ++i) EXPECT_EQ(d.Layout().CameraCell(i), i) << "identity after creation";
  const uint8_t list[] = {3, kNoCamera, 0, kNoCamera};
  d.SetLayout(2, list);
  EXPECT_EQ(d.Layout().Code(), 2);
  EXPECT_EQ(d.Layout().CellCamera(0), 3);
  EXPECT_EQ(d.Layout().CellCamera(1), kNoCamera);
  EXPECT_EQ(d.Layout().CellCamera(2), 0);
  EXPECT_EQ(d.Layout().CameraCell(3), 0);
  EXPECT_EQ(d.Layout().CameraCell(0), 2);
  EXPECT_EQ(d.Layout().CameraCell(1), kNoCamera);
  // Two cells may show one camera. Cells 0 and 1 both keep camera 5, but the reverse lookup holds
  // a single cell, so the later one wins. The 30 leaves cell 3 empty instead of being kept as a
  // camera number.
  const uint8_t twice[] = {5, 5, 6, 30};  // 30 names no slot
  d.SetLayout(2, twice);
  EXPECT_EQ(d.Layout().CameraCell(5), 1) << "a camera listed twice maps back to its last cell";
  EXPECT_EQ(d.Layout().CellCamera(0), 5);
  EXPECT_EQ(d.Layout().CellCamera(3), kNoCamera);
  const uint8_t shortList[] = {7};
  d.SetLayout(3, shortList);  // cells beyond the list are empty
  EXPECT_EQ(d.Layout().CellCamera(0), 7);
  EXPECT_EQ(d.Layout().CellCamera(8), kNoCamera);
  // The whole call is dropped, the camera list included: the code stays 3 from the call before.
  d.SetLayout(11, shortList);  // unknown code: nothing changes
  EXPECT_EQ(d.Layout().Code(), 3);
  d.SetLayout(0, shortList);  // one listed cell, none drawn
  EXPECT_EQ(d.Layout().Code(), 0);
  // Layout 0 draws no cell, so a refresh for sixteen cameras has nothing to draw. There is no
  // expectation after it; the call just has to return.
  d.Refresh(0xFFFF);
}

// The host starts in layout 2, so the first SetLayout brings a new camera list for the same code
// and the stored picture survives it. Going to layout 4 empties the slot, and its bytes go back to
// the initial grey because this test sets no level of its own.
TEST(DisplayManager, LayoutChangeClearsPicturesOnlyWhenTheLayoutChanges) {
  DisplayHost h(704, 576, 2);
  DisplayManager& d = h.display;
  ShowGrey(d, 1, 200);
  const uint8_t list[] = {0, 1, 2, 3};
  d.SetLayout(2, list);
  EXPECT_EQ(d.Cameras().Slot(1).hasPicture, 1);
  d.SetLayout(4, list);
  EXPECT_EQ(d.Cameras().Slot(1).hasPicture, 0);
  EXPECT_EQ(d.Cameras().Slot(1).pixels.Data()[0], DisplayManager::kInitialBackgroundLevel);
}

// The 400 x 300 surface in layout 2 has cells of 200 x 150, so (100, 75), (300, 75) and (100, 225)
// are the middles of cells 0, 1 and 2, well away from the borders. The expected colours are the
// levels written three times: 200 is 0xC8, 150 is 0x96 and the background's 64 is 0x40.
TEST(DisplayManager, RefreshRedrawsOnlyTheCellsOfItsCameras) {
  DisplayHost h(400, 300, 2);
  DisplayManager& d = h.display;
  d.SetBackgroundLevel(64);
  const uint8_t list[] = {3, kNoCamera, 0, kNoCamera};
  d.SetLayout(2, list);  // the layout in use: nothing cleared
  ShowGrey(d, 3, 200);
  EXPECT_EQ(BackPixel(d, 100, 75), 0xC8C8C8u) << "camera 3 is in cell 0";
  ShowGrey(d, 0, 150);
  EXPECT_EQ(BackPixel(d, 100, 225), 0x969696u) << "camera 0 is in cell 2";
  ShowGrey(d, 1, 200);  // camera 1 is in no cell: nothing shows it
  EXPECT_EQ(BackPixel(d, 300, 75), 0x404040u);
  d.ClearPictures(0);
  EXPECT_EQ(BackPixel(d, 100, 75), 0xC8C8C8u) << "ClearPictures(0) does not redraw";
  // The mask's bits are cameras and not cells: 0x0008 is camera 3, which this list puts in cell 0.
  // Camera 0's picture is already cleared as well, yet cell 2 keeps the old pixels until something
  // redraws it.
  d.Refresh(0x0008);
  EXPECT_EQ(BackPixel(d, 100, 75), 0x404040u);
  EXPECT_EQ(BackPixel(d, 100, 225), 0x969696u) << "camera 0's cell waits for its own refresh";
  // With a non-zero argument the cells are redrawn at once, so camera 0's cell turns grey here
  // without a Refresh.
  d.ClearPictures(1);
  EXPECT_EQ(BackPixel(d, 100, 225), 0x404040u);
  // The border: a 3-pixel white frame at the cell's edge (layout 2).
  EXPECT_EQ(BackPixel(d, 0, 150), 0xFFFFFFu);
}

// The display of an export that no one sees: the picture is stored (the
// clip's bitmap is made of it) while its cell is left as it was.
TEST(DisplayManager, APictureStoredUndrawnStillMakesItsCameraBitmap) {
  // Storing and drawing are separate steps. With drawing switched off ShowGrey still expects the
  // camera's bit in the returned mask, and MakeCameraBitmap reads the slot, so it gives the new
  // level 200 while the back buffer keeps the background's 64.
  DisplayHost h(400, 300, 2);
  DisplayManager& d = h.display;
  d.SetBackgroundLevel(64);
  d.SetDrawsStoredPictures(false);
  ShowGrey(d, 0, 200);
  EXPECT_EQ(BackPixel(d, 100, 75), 0x404040u) << "the cell is not drawn";
  OwnedBitmap bitmap = d.MakeCameraBitmap(0, 0);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(GetBitmapPixels(bitmap.Get()).at(0), 0xC8C8C8u);
  d.SetDrawsStoredPictures(true);
  // Another level than before, 150 instead of 200, so that the pixel shows this picture being
  // drawn and not the earlier one appearing late.
  ShowGrey(d, 0, 150);
  EXPECT_EQ(BackPixel(d, 100, 75), 0x969696u) << "drawn again once asked";
}

// Cells that a new camera list leaves empty, and the strips at the edges that
// a new layout leaves outside its cells, show nothing of what was there:
// pictures, titles, times or the old layout's borders.
TEST(DisplayManager, EmptyCellsAndEdgeStripsAreClearedByALayoutChange) {
  // Nine panes leave a 1-pixel strip, sixteen a 3-pixel one.
  constexpr int kWidth = 403, kHeight = 303;
  const uint8_t four[] = {0, 1, 2, 3};
  const uint8_t twoOfFour[] = {0, kNoCamera, 2, kNoCamera};
  const uint8_t threeOfNine[] = {0, 1, 2};
  // The cases go to fewer and larger cells, to more and smaller ones, and stay in one layout with
  // a shorter camera list. In the last of these the code doesn't change, so the emptied cells have
  // to be cleared although the slots keep their pictures.
  const struct {
    ScreenLayout from;
    std::span<const uint8_t> fromCameras;
    ScreenLayout to;
    std::span<const uint8_t> toCameras;
  } cases[] = {{4, four, 2, twoOfFour}, {4, four, 3, threeOfNine}, {2, four, 2, twoOfFour}, {3, four, 4, twoOfFour}};
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.from) + " -> " + std::to_string(c.to);
    DisplayHost h(kWidth, kHeight, c.from);
    DisplayManager& d = h.display;
    d.SetBackgroundLevel(64);
    // Titles, times and four bright pictures are drawn first, so that there is something in the
    // cells and at the edges for the layout change to remove.
    d.SetOverlays(1, 1);
    d.SetLayout(c.from, c.fromCameras);
    for (int camera = 0; camera < 4; ++camera) ShowGrey(d, camera, 200);
    d.SetLayout(c.to, c.toCameras);

    // No Refresh comes between SetLayout and this copy: the layout change has to do the clearing
    // itself.
    OwnedBitmap copy = d.Surface().CopyBackBuffer();
    const auto px = GetBitmapPixels(copy.Get());
    const LayoutDescriptor layout = d.Layout().Of(c.to);
    const int pen = CellStyleOf(c.to, 0).penWidth;
    for (size_t k = 0; k < layout.cells.size(); ++k) {
      // Cells with a camera are skipped, as they may show a picture and its text.
      if (d.Layout().CellCamera(static_cast<int>(k)) != kNoCamera) continue;
      const LayoutCell& cell = layout.cells[k];
      size_t other = 0;
      // The border is drawn inside the cell too, so the scan starts a pen's width in from each
      // edge. What remains must be the background grey exactly; a single pixel left of a title or
      // picture counts.
      for (int y = cell.top + pen; y < cell.bottom - pen; ++y)
        for (int x = cell.left + pen; x < cell.right - pen; ++x) other += px[size_t(y) * kWidth + x] != 0x404040u;
      EXPECT_EQ(other, 0u) << where << ": empty cell " << k;
    }
    // The last border line is centred on the cells' right and bottom edges.
    const int right = layout.cellWidth * (layout.grid & 0x0F) + (pen - 1) / 2;
    // The grid code holds the columns in its low four bits and the rows in its high four, so 0x34
    // would be three rows of four cells. The cells' size is rounded down to whole pixels: sixteen
    // panes in 303 rows are 75 high and end at 300, and the border reaches (pen - 1) / 2 further.
    const int bottom = layout.cellHeight * (layout.grid >> 4) + (pen - 1) / 2;
    // Outside the cells the surface is expected black, not the background grey that an empty cell
    // shows.
    size_t lit = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (x > right || y > bottom) lit += px[size_t(y) * kWidth + x] != 0;
    EXPECT_EQ(lit, 0u) << where << ": the strips beyond the cells and their borders";
  }
}

// The view chooses its grey after the slots were first filled: the first
// screen, a cleared picture and a new layout's cells all show that grey.
TEST(DisplayManager, OneBackgroundGreyFromTheFirstScreenOn) {
  // At 672 x 504 layout 4 has cells of 168 x 126, so (84, 63) is the middle of cell 0. Layout 2
  // has cells of 336 x 252, with the middles of cells 0 and 3 at (168, 126) and (504, 378).
  DisplayHost h(672, 504, 4);
  DisplayManager& d = h.display;
  d.SetBackgroundLevel(64);
  d.SetBorderColour(RGB(255, 255, 255));
  d.SetOverlays(1, 1);
  // Read without a Refresh, so setting the level must already have brought the grey to the screen.
  const COLORREF first = BackPixel(d, 84, 63);
  EXPECT_EQ(first, 0x404040u);
  ShowGrey(d, 0, 200);
  d.ClearPictures(1);
  EXPECT_EQ(BackPixel(d, 84, 63), first) << "a cleared picture";
  const uint8_t four[] = {0, 1, 2, kNoCamera};
  d.SetLayout(2, four);
  EXPECT_EQ(BackPixel(d, 168, 126), first) << "a new layout's cell";
  EXPECT_EQ(BackPixel(d, 504, 378), first) << "an empty cell";
  BITMAPINFO info{};
  std::vector<uint8_t> pixels(kSlotBytes);
  // Camera 7 isn't in the list of the layout in use, so its grey can't be checked on the screen
  // and is read from its slot.
  d.Cameras().GetPicture(7, info, pixels.data(), pixels.size());
  EXPECT_EQ(pixels[0], 64) << "a slot no layout shows";
}

// The window's own pixels, read back through a memory DC.
std::vector<uint32_t> WindowPixels(const DisplayManager& d, int32_t w, int32_t h) {
  // Reads what the window really shows, where BackPixel reads the back buffer. The bitmap is made
  // compatible with the window's DC because a new memory DC holds a monochrome bitmap, and one
  // made to match that would lose the colours.
  WindowDc window(d.Surface().Window());
  MemoryDc memory(window);
  OwnedBitmap bitmap(CreateCompatibleBitmap(window, w, h));
  {
    // The inner block ends the selection before the pixels are read, since GDI wants a bitmap out
    // of every DC when its bits are fetched.
    SelectedObject selected(memory, bitmap.Get());
    BitBlt(memory, 0, 0, w, h, window, 0, 0, SRCCOPY);
  }
  return GetBitmapPixels(bitmap.Get());
}

// The back buffer and the window must agree after each kind of change. The window is painted once
// at the start; from then on the test asks for no painting, so each call has to bring its own
// pixels to the window, also when it redraws one cell of sixteen.
TEST(DisplayManager, EveryRefreshLeavesTheWindowShowingTheBackBuffer) {
  DisplayHost h(400, 300, 4);  // sixteen panes
  DisplayManager& d = h.display;
  d.SetOverlays(1, 1);
  InvalidateRect(d.Surface().Window(), nullptr, false);
  // No message loop runs in the test. UpdateWindow sends the pending WM_PAINT straight to the
  // window procedure.
  UpdateWindow(d.Surface().Window());
  const auto same = [&](const char* step) {
    OwnedBitmap back = d.Surface().CopyBackBuffer();
    const auto shown = WindowPixels(d, 400, 300);
    const auto held = GetBitmapPixels(back.Get());
    // Keeps the loop below within both vectors. On failure it leaves this lambda alone, and the
    // later steps are still compared.
    ASSERT_EQ(shown.size(), held.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != held[i];
    EXPECT_EQ(differing, 0u) << step;
  };
  same("painted");
  ShowGrey(d, 1, 200);
  same("one camera of sixteen");
  ShowGrey(d, 0, 90);
  ShowGrey(d, 3, 30);
  same("two more cells");
  d.SetBorderColour(RGB(255, 0, 0));
  same("a new border colour");
  const uint8_t four[] = {3, kNoCamera, 0, kNoCamera};
  d.SetLayout(2, four);
  same("four panes, two of them empty");
  ShowGrey(d, 0, 160);
  same("a picture in four panes");
}

// One cell fills the display and its picture is a flat 128, so a pure white or pure black pixel
// inside the border can come from the text alone. The first case has both switches on but no
// picture, and must show neither text.
TEST(DisplayManager, OverlaysNeedAPictureAndTheirSwitch) {
  const struct {
    int32_t title, time;
    bool stored, titleInk, timeInk;
  } cases[] = {
      {1, 1, false, false, false}, {1, 1, true, true, true}, {0, 1, true, false, true}, {1, 0, true, true, false}};
  for (const auto& c : cases) {
    DisplayHost h(352, 288, 1);
    DisplayManager& d = h.display;
    d.SetOverlays(c.title, c.time);
    if (c.stored) ShowGrey(d, 0, 128);
    d.Refresh(1);
    OwnedBitmap copy = d.Surface().CopyBackBuffer();
    const auto px = GetBitmapPixels(copy.Get());
    auto ink = [&](RECT r) {
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (px[size_t(y) * 352 + x] == 0xFFFFFF || px[size_t(y) * 352 + x] == 0) return true;
      return false;
    };
    // Set in by 4 pixels from the 352 x 288 display, which keeps the border's white out of the
    // search.
    const RECT area{4, 4, 348, 284};
    const RECT title = PlaceText(kTitlePosition, area, 16).rect;
    const RECT time = PlaceText(kTimePosition, area, 16).rect;
    EXPECT_EQ(ink({title.left + 6, title.top + 2, title.right, title.bottom}), c.titleInk)
        << c.title << c.time << c.stored;
    EXPECT_EQ(ink({time.left, time.top, time.right, 282}), c.timeInk) << c.title << c.time << c.stored;
  }
}

// The two heights follow different rules. GetPicture reports 288 rows as 576 but leaves 350 at
// 350, while the camera bitmap doubles both, to 576 and 700. 240 and 480 rows stay as they are in
// both. The pictures go one after another into the same slot, so each size also has to replace the
// last one.
TEST(DisplayManager, CaptureHeightsAndCameraBitmaps) {
  DisplayHost h(704, 576, 4);
  DisplayManager& d = h.display;
  const struct {
    int32_t w, h;
    int32_t capture;
    SIZE bitmap;
  } cases[] = {{720, 288, 576, {720, 576}},
               {720, 350, 350, {720, 700}},
               {352, 240, 240, {352, 240}},
               {352, 144, 288, {352, 288}},
               {720, 480, 480, {720, 480}}};
  for (const auto& c : cases) {
    ShowGrey(d, 2, 90, c.w, c.h);
    BITMAPINFO info{};
    d.Cameras().GetPicture(2, info);
    EXPECT_EQ(info.bmiHeader.biHeight, c.capture) << c.w << "x" << c.h;
    OwnedBitmap plain = d.MakeCameraBitmap(0, 2);
    EXPECT_EQ(GetBitmapSize(plain.Get()), c.bitmap) << c.w << "x" << c.h;
    for (uint32_t p : GetBitmapPixels(plain.Get())) ASSERT_EQ(p, 0x5A5A5Au) << "no overlay, no text";
  }
  // The slot still holds the last case's flat grey of 90, so white in the bitmap can come from the
  // overlays alone. The first argument asks for them: with 0 the bitmaps above are bare.
  d.SetOverlays(1, 1);
  OwnedBitmap withText = d.MakeCameraBitmap(1, 2);
  bool white = false;
  for (uint32_t p : GetBitmapPixels(withText.Get())) white |= p == 0xFFFFFF;
  EXPECT_TRUE(white);
  EXPECT_FALSE(d.MakeCameraBitmap(1, 25));
}

// A part keeps the whole picture's biSizeImage (here 1,622,016 of a 704 x 576
// composite, for a part of 402,688 bytes); copies move the part's rows only.
TEST(DisplayManager, PictureAccessCopiesTheRowsThePictureHolds) {
  // The put is given a biSizeImage far from the truth: 2,000,000 where 352 x 286 x 4 is 402,688.
  // The copy has to go by the rows. The 16 spare bytes of 0xAB in the output show a copy that runs
  // on.
  DisplayHost h(704, 576, 4);
  DisplayManager& d = h.display;
  TestPicture part(352, 286);
  part.FillRowPattern();
  part.info.bmiHeader.biSizeImage = 2'000'000;  // more than a slot
  d.PutCameraPicture(4, part.info, part.pixels.data(), part.pixels.size());
  BITMAPINFO info{};
  std::vector<uint8_t> out(part.pixels.size() + 16, 0xAB);
  d.Cameras().GetPicture(4, info, out.data(), out.size());
  EXPECT_EQ(info.bmiHeader.biSizeImage, 2'000'000u) << "the fields stay as stored";
  EXPECT_EQ(std::memcmp(out.data(), part.pixels.data(), part.pixels.size()), 0);
  EXPECT_EQ(out[part.pixels.size()], 0xAB) << "nothing beyond the rows";

  // The copy has to be taken before the edit. The edited picture is all zeros, so byte 100 reads 0
  // after the put, where the row pattern has 100 there. Restoring uses the copy up, and the second
  // restore finds none.
  d.KeepPictureCopy(4);
  TestPicture edited(352, 286);
  d.PutCameraPicture(4, edited.info, edited.pixels.data(), edited.pixels.size());
  EXPECT_EQ(d.Cameras().Slot(4).pixels.Data()[100], 0);
  d.RestorePictureCopy(4);
  EXPECT_EQ(std::memcmp(d.Cameras().Slot(4).pixels.Data(), part.pixels.data(), part.pixels.size()), 0);
  d.RestorePictureCopy(4);  // no kept copy: nothing happens

  // Beyond the slot's first size: the slot grows to hold it.
  TestPicture large(1280, 720);
  // 1280 x 720 x 4 is 3,686,400 bytes. The pattern differs from row to row, so the comparison
  // would also show rows that were lost or moved while the slot grew.
  large.FillRowPattern();
  d.PutCameraPicture(6, large.info, large.pixels.data(), large.pixels.size());
  std::vector<uint8_t> back(large.pixels.size());
  d.Cameras().GetPicture(6, info, back.data(), back.size());
  EXPECT_EQ(info.bmiHeader.biWidth, 1280);
  EXPECT_EQ(back, large.pixels);

  TestPicture huge(2048, 2049);  // beyond the largest picture: refused
  d.PutCameraPicture(5, huge.info, huge.pixels.data(), huge.pixels.size());
  // Without a destination just the description is filled in. It is still the 720 x 480 an unused
  // slot starts with, so the refused put left the slot's description alone.
  d.Cameras().GetPicture(5, info, nullptr);
  EXPECT_EQ(info.bmiHeader.biWidth, 720);
  EXPECT_EQ(info.bmiHeader.biHeight, 480);
}

// The returned mask has bits for cameras drawn, not for pictures stored. No camera number is
// stamped into the picture's first row, which makes it camera 0 and the mask 1. The year is
// counted from 1996: an offset of 11 gives 2007.
TEST(DisplayManager, SplitPictureNeedsAWindowAndAMarkerToDraw) {
  TestPicture p(720, 288);
  std::vector<uint8_t> record(1024, 0);
  FrameHeader header{};
  header.recordKind = -6;
  header.recorderType = 4;
  header.channelCountCode = 0x16;
  header.yearOffset = 11;
  header.ToBytes(record.data());
  record[512] = 0xF0;
  DisplayManager detached;
  EXPECT_EQ(detached.ShowSplitPicture(p.info, record.data(), record.size(), p.pixels.data(), p.pixels.size()), 0u);
  EXPECT_EQ(detached.Cameras().Slot(0).hasPicture, 0);

  // The same record and picture as for the detached display, so the window is the one difference
  // between the two results.
  DisplayHost h(704, 576, 4);
  EXPECT_EQ(h.display.ShowSplitPicture(p.info, record.data(), record.size(), p.pixels.data(), p.pixels.size()), 1u);
  EXPECT_EQ(h.display.Cameras().Slot(0).time.year, 2007);
  record[512] = 0x00;
  EXPECT_EQ(h.display.ShowSplitPicture(p.info, record.data(), record.size(), p.pixels.data(), p.pixels.size()), 0u)
      << "stored, not drawn";
  // The marker is put back to 0xF0 after the header is rewritten, so that the 0 can come from the
  // layout flags alone.
  header.layoutFlags = 3;
  header.ToBytes(record.data());
  record[512] = 0xF0;
  EXPECT_EQ(h.display.ShowSplitPicture(p.info, record.data(), record.size(), p.pixels.data(), p.pixels.size()), 0u);
}

// The display thread stores while the user-interface thread changes layouts.
TEST(DisplayManager, LayoutChangesAndStoresExcludeEachOther) {
  // The calls alternate between layouts 4 and 2, so after the first each is a real change that
  // clears the slots the other thread is storing into. The thread's results aren't checked,
  // because a picture may land before or after a clear.
  DisplayHost h(352, 288, 4);
  DisplayManager& d = h.display;
  std::atomic<bool> stop{false};
  std::thread display([&] {
    TestPicture p(352, 240, 24);
    RvdeBlockHeader block{};
    while (!stop) d.ShowJpegPicture(p.info, block, p.pixels.data(), p.pixels.size(), 1);
  });
  const uint8_t list[] = {0, 1, 2, 3};
  for (int i = 0; i < 200; ++i) d.SetLayout(i % 2 ? 2 : 4, list);
  // The thread uses d by reference, so it is stopped and joined before the layout is read and
  // before the host goes out of scope. The last pass has i = 199, which is odd, hence layout 2.
  stop = true;
  display.join();
  EXPECT_EQ(d.Layout().Code(), 2);
}

// The window handle is read before DestroyDisplay, and the calls after it are ones a caller may
// still make late: each has to return empty-handed, with a mask of 0 or no bitmap, instead of
// touching the released slots.
TEST(DisplayManager, WindowProcedureAndRelease) {
  DisplayHost h(352, 288, 4);
  DisplayManager& d = h.display;
  const HWND w = d.Surface().Window();
  ASSERT_TRUE(w);
  EXPECT_EQ(HFONT::FromRaw(static_cast<uintptr_t>(SendMessage(w, WM_GETFONT, 0, 0))), d.Surface().Font());
  EXPECT_TRUE(d.Surface().Font());
  d.DestroyDisplay();
  EXPECT_FALSE(d.Surface().Window());
  EXPECT_FALSE(d.Cameras().Slot(0).pixels) << "released with the window";
  // Nothing can be shown afterwards, and nothing breaks.
  TestPicture p(352, 240, 24);
  EXPECT_EQ(d.ShowJpegPicture(p.info, RvdeBlockHeader{}, p.pixels.data(), p.pixels.size(), 0), 0u);
  d.SetLayout(2, std::span<const uint8_t>{});
  d.KeepPictureCopy(0);
  EXPECT_FALSE(d.MakeCameraBitmap(1, 0));
}

TEST(DisplayManager, ABlockStreamPictureShowsTheSameRowsHeldEitherWay) {
  // Every row its own level, so that a cell cut from the wrong edge shows.
  const int32_t w = 352, h = 288;
  // One picture in the two forms a slot may hold: 24-bit with the bottom row first and 32-bit with
  // the top row first.
  TestPicture bottomUp(w, h, 24), topDown(w, h, 32);
  bottomUp.info.bmiHeader.biHeight = h;
  // r counts picture rows from the top, and the level climbs with it: row 0 gets 0, row 143 gets
  // 127 and row 287 gets 255. In the bottom-up picture row r lies at memory row 287 - r, so both
  // describe the same image.
  for (int r = 0; r < h; ++r) {
    const auto level = static_cast<uint8_t>(r * 255 / (h - 1));
    std::memset(bottomUp.Row(h - 1 - r), level, bottomUp.RowBytes());
    std::memset(topDown.Row(r), level, topDown.RowBytes());
  }
  RvdeBlockHeader block{};
  block.yearOffset = 11;
  std::vector<uint32_t> shown[2];
  for (int held = 0; held < 2; ++held) {
    // A new host for each form, so that nothing drawn from the first can make the second look
    // right.
    DisplayHost host(704, 576, 1);
    TestPicture& p = held == 0 ? bottomUp : topDown;
    ASSERT_EQ(host.display.ShowJpegPicture(p.info, block, p.pixels.data(), p.pixels.size(), 0), 1u);
    OwnedBitmap back = host.display.Surface().CopyBackBuffer();
    shown[held] = GetBitmapPixels(back.Get());
  }
  // Two empty copies would compare equal, so the comparison means something only once there are
  // pixels.
  ASSERT_FALSE(shown[0].empty());
  EXPECT_TRUE(shown[0] == shown[1]);
}

}  // namespace
}  // namespace varnel
