// The closer looks in the real view (offscreen window layer): a pane zoomed
// by a drag, the wheel or a region asked for, its stills and their records;
// a pane's camera alone by a double click and back; the display alone over
// the screen; and what the export dialogs hold meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "player/tests/ViewHost.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::ClickInDialog;
using test::SampleFixture;
using test::ScratchHome;
using test::ShowCamera1Alone;
using test::TestApp;
using test::ViewHost;

const SampleFixture& Recording(int cameras) {
  static const auto make = [](int n) {
    SampleOptions o;
    o.cameras = n;
    o.recorderType = 4;
    o.seconds = 6;
    o.picturesPerSecond = 8;
    o.grouping = SampleGrouping::Single;
    return o;
  };
  static SampleFixture four(make(4)), sixteen(make(16));
  return cameras == 4 ? four : sixteen;
}

HWND DisplayWindow(ViewHost& host) { return host.view->Display().Surface().Window(); }

void Pump() {
  TestApp().ProcessPendingEvents();
  TestApp().ProcessPendingEvents();
}

void Drag(ViewHost& host, POINT from, POINT to) {
  const HWND w = DisplayWindow(host);
  InjectMouseMessage(w, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
  InjectMouseMessage(w, WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
  InjectMouseMessage(w, WM_LBUTTONUP, to.x, to.y, 0);
  Pump();
}

void DoubleClick(ViewHost& host, POINT p) {
  const HWND w = DisplayWindow(host);
  InjectMouseMessage(w, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
  InjectMouseMessage(w, WM_LBUTTONUP, p.x, p.y, 0);
  InjectMouseMessage(w, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
  InjectMouseMessage(w, WM_LBUTTONUP, p.x, p.y, 0);
  Pump();
}

RECT CellRect(ViewHost& host, int k) {
  const CellLayout layout = host.view->Display().Layout();
  const LayoutCell* c = layout.Cell(k);
  return c ? RECT{c->left, c->top, c->right, c->bottom} : RECT{};
}

POINT At(const RECT& r, double fx, double fy) {
  return {r.left + static_cast<int32_t>(RectWidth(r) * fx), r.top + static_cast<int32_t>(RectHeight(r) * fy)};
}

std::set<std::string> Pngs(const ScratchHome& home) {
  std::set<std::string> found;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(home.Path("WEB_BACKUP"), error))
    if (e.path().extension() == ".png") found.insert(e.path().string());
  return found;
}

// Ctrl+Shift+S: each shown camera's still; the one file it wrote.
std::string SaveCameraPng(ViewHost& host, const ScratchHome& home) {
  const std::set<std::string> before = Pngs(home);
  host.Key('S', MK_CONTROL | MK_SHIFT);
  std::vector<std::string> fresh;
  for (const std::string& p : Pngs(home))
    if (!before.count(p)) fresh.push_back(p);
  return fresh.size() == 1 ? fresh.front() : std::string();
}

// The pixels of region of a bitmap, row by row.
std::vector<uint32_t> Crop(HBITMAP bitmap, const RECT& region) {
  const SIZE size = GetBitmapSize(bitmap);
  const std::vector<uint32_t> all = GetBitmapPixels(bitmap);
  std::vector<uint32_t> part;
  for (int32_t y = region.top; y < region.bottom; ++y)
    for (int32_t x = region.left; x < region.right; ++x) part.push_back(all[static_cast<size_t>(y) * size.cx + x]);
  return part;
}

// Mean difference per channel of two same-sized pixel lists.
double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16})
      sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
  return sum / (3.0 * static_cast<double>(a.size()));
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool RecordWritten(ViewHost& host, const std::string& exported) {
  return host.RunUntil(
      [&] { return host.view->Export().Records().Pending() == 0 && std::filesystem::exists(exported + ".json"); });
}

TEST(PaneZoom, AZoomedStillHoldsTheRegionAtThePicturesResolution) {
  ScratchHome home;
  ViewHost host;
  ASSERT_TRUE(host.Open(Recording(4).Path()));
  ShowCamera1Alone(host);
  const std::string whole = SaveCameraPng(host, home);
  ASSERT_FALSE(whole.empty());
  OwnedBitmap full(LoadBitmapFile(whole));
  const SIZE picture = GetBitmapSize(full.Get());
  const RECT shown = host.view->Display().ShownPartOf(0);
  const RECT cell = CellRect(host, 0);
  PaneZoom& zoom = host.view->Panes().Zoom();

  struct Case {
    const char* how;
    std::function<void()> zoomIn;
    RECT expected;  // empty: only inside the shown part
    int32_t slack;  // pixels of the picture a pointer's rounding may move an edge
  };
  const RECT asked{101, 63, 101 + 240, 63 + 150};
  // clang-format off
  const Case cases[] = {
      {"asked for", [&] { zoom.ZoomTo(0, asked); }, asked, 0},
      {"dragged over the middle half", [&] { Drag(host, At(cell, 0.25, 0.25), At(cell, 0.75, 0.75)); },
       {shown.left + RectWidth(shown) / 4, shown.top + RectHeight(shown) / 4, shown.left + RectWidth(shown) * 3 / 4,
        shown.top + RectHeight(shown) * 3 / 4},
       3},
      {"dragged up and left", [&] { Drag(host, At(cell, 0.75, 0.75), At(cell, 0.25, 0.25)); },
       {shown.left + RectWidth(shown) / 4, shown.top + RectHeight(shown) / 4, shown.left + RectWidth(shown) * 3 / 4,
        shown.top + RectHeight(shown) * 3 / 4},
       3},
      {"two notches of the wheel at the centre",
       [&] {
         const POINT c = At(cell, 0.5, 0.5);
         InjectMouseMessage(DisplayWindow(host), WM_MOUSEWHEEL, c.x, c.y, MakeWheelWParam(2 * WHEEL_DELTA, 0));
         Pump();
       },
       {}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.zoomIn();
    ASSERT_TRUE(zoom.Zoomed());
    const RECT region = zoom.Region();
    if (!IsRectEmpty(c.expected)) {
      EXPECT_NEAR(region.left, c.expected.left, c.slack);
      EXPECT_NEAR(region.top, c.expected.top, c.slack);
      EXPECT_NEAR(region.right, c.expected.right, c.slack);
      EXPECT_NEAR(region.bottom, c.expected.bottom, c.slack);
    } else {
      EXPECT_LT(RectWidth(region), RectWidth(shown));
      EXPECT_EQ(IntersectRect(region, shown), region);
    }
    // Of the region only, pixel for pixel the whole still's.
    const std::string png = SaveCameraPng(host, home);
    ASSERT_FALSE(png.empty());
    OwnedBitmap part(LoadBitmapFile(png));
    ASSERT_EQ(GetBitmapSize(part.Get()).cx, RectWidth(region));
    ASSERT_EQ(GetBitmapSize(part.Get()).cy, RectHeight(region));
    EXPECT_EQ(GetBitmapPixels(part.Get()), Crop(full.Get(), region));
    // The record says which region of which picture.
    ASSERT_TRUE(RecordWritten(host, png));
    const std::string text = std::to_string(RectWidth(region)) + "x" + std::to_string(RectHeight(region)) + "+" +
                             std::to_string(region.left) + "+" + std::to_string(region.top) + " of " +
                             std::to_string(picture.cx) + "x" + std::to_string(picture.cy);
    EXPECT_NE(Slurp(png + ".json").find("\"region\": \"" + text + "\""), std::string::npos) << Slurp(png + ".json");
    // Escape and a double click both go back to the whole picture.
    if (&c - cases < 2) host.Key(VK_ESCAPE);
    else DoubleClick(host, At(cell, 0.5, 0.5));
    EXPECT_FALSE(zoom.Zoomed());
    EXPECT_EQ(host.view->Panes().DivisionIndex(), 0) << "the way back out of a zoom changes no division";
  }

  // The IMAGE EDIT still (JPEG) of a zoomed pane: the region's size, and said in its record.
  zoom.ZoomTo(0, asked);
  host.Click(button::kImageEdit);
  ImageEditDlg* dialog = host.view->Export().EditDialog();
  ASSERT_TRUE(dialog && IsWindowVisible(dialog->Window()));
  ClickInDialog(dialog->Window(), 267);  // "EDIT SAVE"
  const std::string jpg = host.view->Export().Library().LastPath();
  ASSERT_TRUE(RecordWritten(host, jpg));
  OwnedBitmap saved(LoadBitmapFile(jpg));
  EXPECT_EQ(GetBitmapSize(saved.Get()).cx, RectWidth(asked));
  EXPECT_EQ(GetBitmapSize(saved.Get()).cy, RectHeight(asked));
  EXPECT_NE(Slurp(jpg + ".json").find("\"region\": \"240x150+101+63 of "), std::string::npos) << Slurp(jpg + ".json");
  host.Click(button::kImageEdit);
}

// Recorder pictures are held bottom-up, block-stream channels top-down: the
// region's rows are found in each.
class ZoomedPane : public ::testing::TestWithParam<bool> {};

TEST_P(ZoomedPane, FollowsPlaybackDrawnFromTheWholePicture) {
  // clang-format off
  static const SampleFixture stream([] {
    SampleOptions o;
    o.cameras = 4;
    o.recorderType = 4;
    o.seconds = 6;
    o.picturesPerSecond = 8;
    o.blockStream = true;
    return o;
  }(), "STREAM.rvd");
  // clang-format on
  ViewHost host;
  ASSERT_TRUE(host.Open((GetParam() ? stream : Recording(4)).Path()));
  host.Key(VK_RIGHT);
  ASSERT_TRUE(
      host.RunUntil([&] { return host.view->Display().Cameras().HoldsPicture(1) && host.Mode() == PlayMode::Pause; }));
  ASSERT_EQ(host.view->Panes().LayoutCameraCount(), 4);
  // A quarter of the second pane's picture, a third of the cell's pixels: from
  // the cell it would be blurred, from the picture it is sharp.
  const int camera = host.view->Panes().SlotCamera(1);
  const RECT shown = host.view->Display().ShownPartOf(camera);
  const RECT region{shown.left + 40, shown.top + 30, shown.left + 40 + RectWidth(shown) / 4,
                    shown.top + 30 + RectHeight(shown) / 4};
  ASSERT_TRUE(host.view->Panes().Zoom().ZoomTo(camera, region));
  const RECT cell = CellRect(host, 1);
  // The middle of the cell, clear of its border, title, time and locator.
  const RECT middle{cell.left + RectWidth(cell) / 4, cell.top + RectHeight(cell) / 4, cell.right - RectWidth(cell) / 4,
                    cell.bottom - RectHeight(cell) / 4};
  const auto expectedAndDrawn = [&] {
    // The region of the camera's bitmap stretched to the cell, as the display stretches it.
    OwnedBitmap picture = host.view->Display().MakeCameraBitmap(0, camera, region);
    MemoryDc source;
    SelectedObject pictureIn(source, picture.Get());
    OwnedBitmap stretched(CreateCompatibleBitmap(source, RectWidth(cell), RectHeight(cell)));
    MemoryDc target;
    SelectedObject stretchedIn(target, stretched.Get());
    SetStretchBltMode(target, HALFTONE);
    StretchBlt(target, 0, 0, RectWidth(cell), RectHeight(cell), source, 0, 0, RectWidth(region), RectHeight(region),
               SRCCOPY);
    OwnedBitmap back = host.view->Display().Surface().CopyBackBuffer();
    return std::pair{Crop(stretched.Get(), OffsetRect(middle, -cell.left, -cell.top)), Crop(back.Get(), middle)};
  };
  const auto [expected, drawn] = expectedAndDrawn();
  EXPECT_LT(MeanDifference(expected, drawn), 2.0);
  // Later pictures are drawn zoomed too.
  const uint32_t shownBefore = host.view->Engine().Statistics().shown.load();
  host.Key(VK_SPACE);
  ASSERT_TRUE(host.RunUntil([&] { return host.view->Engine().Statistics().shown.load() >= shownBefore + 8; }));
  host.Key(VK_SPACE);
  ASSERT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause; }));
  host.Settle();
  ASSERT_TRUE(host.view->Panes().Zoom().Zoomed());
  const auto [expectedLater, drawnLater] = expectedAndDrawn();
  EXPECT_LT(MeanDifference(expectedLater, drawnLater), 2.0);
  EXPECT_NE(expected, expectedLater) << "the picture did not change";
  // A division change ends the zoom: the pane may show another camera.
  host.Click(button::kDivision01);
  EXPECT_FALSE(host.view->Panes().Zoom().Zoomed());
  EXPECT_EQ(host.view->Display().Zoom().camera, -1);
}

INSTANTIATE_TEST_SUITE_P(PaneZoom, ZoomedPane, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BlockStream" : "Recorder"; });

TEST(PaneZoom, ADoubleClickShowsThePanesCameraAloneAndBackButNotUnderADialog) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Recording(16).Path()));
  const DisplayPanes& panes = host.view->Panes();
  ASSERT_EQ(panes.LayoutCameraCount(), 16);
  const std::vector<int> sixteen = host.Panes(16);
  // Pane 6 of the sixteen, and back to the same sixteen.
  DoubleClick(host, At(CellRect(host, 6), 0.5, 0.5));
  EXPECT_EQ(panes.LayoutCameraCount(), 1);
  EXPECT_EQ(host.Panes(1), std::vector<int>{sixteen[6]});
  EXPECT_EQ(panes.CurrentCamera(), sixteen[6]);
  EXPECT_TRUE(host.Enabled(button::kAviSave)) << "one camera alone takes the exports, as by its button";
  DoubleClick(host, At(CellRect(host, 0), 0.5, 0.5));
  EXPECT_EQ(host.Panes(16), sixteen);
  EXPECT_FALSE(host.Enabled(button::kAviSave));

  // Alone again; the AVI dialog holds the division: neither a double click nor F11 changes it.
  DoubleClick(host, At(CellRect(host, 3), 0.5, 0.5));
  ASSERT_EQ(panes.LayoutCameraCount(), 1);
  host.Key(VK_RIGHT);  // a picture for the pane to zoom into
  ASSERT_TRUE(host.RunUntil(
      [&] { return host.view->Display().Cameras().HoldsPicture(sixteen[3]) && host.Mode() == PlayMode::Pause; }));
  host.Click(button::kAviSave);
  AVISaveDlg* dialog = host.view->Export().AviDialog();
  ASSERT_TRUE(dialog && IsWindowVisible(dialog->Window()));
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0) DoubleClick(host, At(CellRect(host, 0), 0.5, 0.5));
    else host.Key(VK_F11);
    EXPECT_EQ(panes.LayoutCameraCount(), 1) << attempt;
    EXPECT_FALSE(panes.FullScreen()) << attempt;
    EXPECT_TRUE(IsWindowVisible(dialog->Window())) << attempt;
    EXPECT_TRUE(host.Checked(button::kAviSave) && host.Enabled(button::kAviSave)) << attempt;
    EXPECT_FALSE(host.Enabled(button::kDivision16)) << attempt;
    EXPECT_FALSE(host.Enabled(button::kFileOpen)) << attempt;
  }
  // A zoom under the dialog is no division change: it comes and goes. While
  // the button is held the rectangle dragged is marked on the pane.
  const POINT from = At(CellRect(host, 0), 0.3, 0.3), to = At(CellRect(host, 0), 0.6, 0.6);
  InjectMouseMessage(DisplayWindow(host), WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
  InjectMouseMessage(DisplayWindow(host), WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
  Pump();
  const auto marked = [&] {
    OwnedBitmap back = host.view->Display().Surface().CopyBackBuffer();
    const std::vector<uint32_t> edge =
        Crop(back.Get(), {from.x, (from.y + to.y) / 2, from.x + 1, (from.y + to.y) / 2 + 1});
    return (edge.at(0) & 0xFFFFFF) == 0xFFFF00;
  };
  EXPECT_TRUE(marked());
  InjectMouseMessage(DisplayWindow(host), WM_LBUTTONUP, to.x, to.y, 0);
  Pump();
  EXPECT_TRUE(panes.Zoom().Zoomed());
  EXPECT_FALSE(marked());
  host.Key(VK_ESCAPE);
  EXPECT_FALSE(panes.Zoom().Zoomed());
  EXPECT_TRUE(IsWindowVisible(dialog->Window()));
  host.Click(button::kAviSave);
  ASSERT_FALSE(IsWindowVisible(dialog->Window()));
  EXPECT_TRUE(host.Enabled(button::kDivision16));
  DoubleClick(host, At(CellRect(host, 0), 0.5, 0.5));
  EXPECT_EQ(host.Panes(16), sixteen) << "back to the division it came from once the dialog is gone";
}

// The rows of cell the time overlay covers: where the back buffer with the
// time differs from the same one without it.
int32_t TimeTextHeight(ViewHost& host, const RECT& cell) {
  DisplayManager& display = host.view->Display();
  display.SetOverlays(1, 0);
  OwnedBitmap without = display.Surface().CopyBackBuffer();
  display.SetOverlays(1, 1);
  OwnedBitmap with = display.Surface().CopyBackBuffer();
  const std::vector<uint32_t> a = Crop(without.Get(), cell), b = Crop(with.Get(), cell);
  int32_t top = -1, bottom = -1;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const auto row = static_cast<int32_t>(i / static_cast<size_t>(RectWidth(cell)));
    if (top < 0) top = row;
    bottom = row;
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// Over the screen the time is read from as far as the picture is: its text
// keeps its share of the pane (larger on a screen larger than the window).
TEST(PaneZoom, TheTimeOverlayScalesWithThePaneInFullScreen) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Recording(4).Path()));
  ShowCamera1Alone(host);
  const RECT windowed = CellRect(host, 0);
  const int32_t windowedText = TimeTextHeight(host, windowed);
  ASSERT_GT(windowedText, 0);
  host.Key(VK_F11);
  ASSERT_TRUE(host.view->Panes().FullScreen());
  const RECT full = CellRect(host, 0);
  ASSERT_NE(RectHeight(full), RectHeight(windowed)) << "a screen of the window's height shows no change";
  const double pane = static_cast<double>(RectHeight(full)) / RectHeight(windowed);
  const double text = static_cast<double>(TimeTextHeight(host, full)) / windowedText;
  EXPECT_NEAR(text, pane, 0.1 * pane) << "panes " << RectHeight(windowed) << " and " << RectHeight(full);
  InjectKeyMessage(DisplayWindow(host), WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  ASSERT_FALSE(host.view->Panes().FullScreen());
  EXPECT_EQ(TimeTextHeight(host, CellRect(host, 0)), windowedText) << "back at the window's size";
}

TEST(PaneZoom, TheDisplayAloneCoversTheScreenKeepsItsShapeAndTheKeys) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Recording(4).Path()));
  ShowCamera1Alone(host);
  const HWND display = DisplayWindow(host);
  const RECT windowed = host.view->Panes().DisplayRect();
  RECT screen{};
  ASSERT_TRUE(GetWorkAreaOf(display, &screen));
  struct Way {
    const char* what;
    std::function<void()> in;
  };
  const Way ways[] = {
      {"F11", [&] { host.Key(VK_F11); }},
      {"a double click on the one pane", [&] { DoubleClick(host, At(CellRect(host, 0), 0.5, 0.5)); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    way.in();
    ASSERT_TRUE(host.view->Panes().FullScreen());
    RECT client{}, onScreen{};
    GetClientRect(display, &client);
    GetWindowRect(display, &onScreen);
    EXPECT_EQ(IntersectRect(onScreen, screen), screen) << "the display covers the screen";
    // The cell in the middle with the window's proportions, black around it.
    const RECT cell = CellRect(host, 0);
    EXPECT_NEAR(static_cast<double>(RectWidth(cell)) / RectHeight(cell),
                static_cast<double>(RectWidth(windowed)) / RectHeight(windowed), 0.01);
    EXPECT_TRUE(RectWidth(cell) == RectWidth(client) || RectHeight(cell) == RectHeight(client));
    EXPECT_NEAR(cell.left, RectWidth(client) - cell.right, 1);
    EXPECT_NEAR(cell.top, RectHeight(client) - cell.bottom, 1);
    // The picture and its time are drawn at the new size.
    OwnedBitmap back = host.view->Display().Surface().CopyBackBuffer();
    EXPECT_EQ(GetBitmapSize(back.Get()).cx, RectWidth(client));
    // A zoom first: Escape ends it and leaves the full screen as it was.
    Drag(host, At(cell, 0.3, 0.3), At(cell, 0.6, 0.6));
    EXPECT_TRUE(host.view->Panes().Zoom().Zoomed());
    InjectKeyMessage(display, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(host.view->Panes().Zoom().Zoomed());
    EXPECT_TRUE(host.view->Panes().FullScreen());
    // The panel's keys reach the player from the display's keyboard: four
    // panes, one again, a step to its next picture.
    const auto key = [&](WPARAM k) {
      InjectKeyMessage(display, WM_KEYDOWN, k, 0);
      Pump();
    };
    key('4');
    EXPECT_EQ(host.view->Panes().LayoutCameraCount(), 4);
    key('1');
    EXPECT_EQ(host.view->Panes().LayoutCameraCount(), 1);
    key(VK_RIGHT);
    ASSERT_TRUE(host.RunUntil(
        [&] { return host.view->Display().Cameras().HoldsPicture(0) && host.Mode() == PlayMode::Pause; }));
    EXPECT_TRUE(host.view->Panes().FullScreen());
    InjectKeyMessage(display, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(host.view->Panes().FullScreen());
    GetClientRect(display, &client);
    EXPECT_EQ(RectWidth(client), RectWidth(windowed));
    EXPECT_EQ(RectHeight(client), RectHeight(windowed));
    EXPECT_EQ(CellRect(host, 0).left, 0);
    EXPECT_EQ(RectWidth(host.view->Display().Surface().Area()), RectWidth(windowed));
  }
}

}  // namespace
}  // namespace varnel
