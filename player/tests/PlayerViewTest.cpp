// The player view driven as a user would drive it: clicks posted at the skin's
// rectangles, keys, dropped files, through the real engine, display and
// window layer (offscreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "backup/FileSha256.h"
#include "display/CellDrawing.h"
#include "export/ExportRecord.h"
#include "platform/TextUnits.h"
#include "platform/audio/tests/PrivateSoundServer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"
#include "player/PlayerForm.h"
#include "player/PlayerScreenView.h"
#include "player/SkinRects.h"
#include "player/tests/ViewHost.h"
#include "records/RecTimeText.h"
#include "tests/support/EngineEventLog.h"
#include "tests/support/HeldWalk.h"
#include "tests/support/RecordingKinds.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace varnel {
namespace {

using test::SampleFixture;
using test::TestApp;
using test::ViewHost;

SampleOptions Recording(int cameras, bool audio) { return test::ViewRecording(cameras, audio); }

// One recording of each kind for the whole suite.
const SampleFixture& Sixteen() {
  static SampleFixture f(Recording(16, true));
  return f;
}
const SampleFixture& Eight() {
  static SampleFixture f(Recording(8, false));
  return f;
}
const SampleFixture& Four() {
  static SampleFixture f(Recording(4, false));
  return f;
}
// Long enough to still be playing when a window slowed down by a sanitizer
// has handled a click and a drag.
const SampleFixture& LongFour() {
  static SampleFixture f([] {
    SampleOptions o = Recording(4, false);
    o.seconds = 30;
    return o;
  }());
  return f;
}

TEST(PlayerView, BeforeAnOpeningOnlyFileOpenAndExitReact) {
  ViewHost host;
  const auto before = std::filesystem::current_path();
  for (uint32_t id : {button::kPlay, button::kDivision01, button::kCamera01, button::kIconPlay, button::kSpeedUp})
    host.Click(id);
  EXPECT_EQ(host.Mode(), PlayMode::Stop);
  EXPECT_EQ(host.view->Panes().DivisionIndex(), 3);
  EXPECT_EQ(host.view->Steps().SpeedIndex(), 2);
  EXPECT_EQ(host.dialogs, 0);

  host.Click(button::kFileOpen);  // cancelled
  EXPECT_EQ(host.dialogs, 1);
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(host.Mode(), PlayMode::Stop);
  EXPECT_FALSE(host.view->IsOpening());

  host.Click(button::kExit);
  EXPECT_TRUE(host.RunUntil([&] { return host.Exits() == 1; }));
}

TEST(PlayerView, AHoveredButtonGoesBackWhenThePointerLeaves) {
  ViewHost host;
  const RECT open = SkinRectOf(skinid::kFileOpen);
  InjectMouseMessage(host.Window(), WM_MOUSEMOVE, (open.left + open.right) / 2, (open.top + open.bottom) / 2, 0);
  EXPECT_EQ(host.Button(button::kFileOpen).State(), ButtonState::Hover);
  SendMessage(host.Window(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(host.Button(button::kFileOpen).State(), ButtonState::Normal);
  EXPECT_EQ(host.Button(button::kPlay).State(), ButtonState::Disabled) << "a disabled button keeps its face";
}

TEST(PlayerView, OpeningArmsThePanelAndPlayChangesModeAndIndicators) {
  test::HeldWalk walk;  // outlives the engine that tells it
  ViewHost host;
  host.view->Engine().SetLoadObserver(&walk);
  ASSERT_TRUE(Sixteen().Written());
  host.answers.push_back(Sixteen().Path());
  host.Click(button::kFileOpen);
  EXPECT_TRUE(host.view->IsOpening()) << "the index is built while the window goes on";
  ASSERT_TRUE(host.RunUntil([&] { return !host.view->IsOpening() && host.Mode() == PlayMode::Pause; }));
  ASSERT_EQ(host.opened, std::vector<std::string>{Sixteen().Path()});
  EXPECT_EQ(host.view->Panes().DivisionIndex(), 3);
  EXPECT_EQ(host.view->Panes().ShownCameras(), 0xFFFFu);
  EXPECT_FALSE(host.Enabled(button::kAviSave)) << "a multi-pane division";
  EXPECT_TRUE(host.Enabled(button::kPlay));
  EXPECT_TRUE(host.Enabled(button::kDivision09));
  EXPECT_TRUE(host.RunUntil([&] { return host.Checked(button::kIconPause); }));

  walk.held.store(true);
  host.Click(button::kPlay);
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Play; }, 5000));
  EXPECT_TRUE(host.RunUntil([&] { return host.Checked(button::kIconPlay) && !host.Checked(button::kIconPause); }));
  EXPECT_TRUE(host.RunUntil([&] { return !host.Enabled(button::kFileOpen); })) << "no opening while playing";
  host.Click(button::kFileOpen);
  EXPECT_EQ(host.dialogs, 1);
  walk.held.store(false);

  host.Click(button::kPause);
  EXPECT_EQ(host.Mode(), PlayMode::Pause);
  EXPECT_TRUE(host.RunUntil([&] { return host.Enabled(button::kFileOpen) && host.Checked(button::kIconPause); }));
}

TEST(PlayerView, CamerasAndDivisions) {
  struct Case {
    const char* what;
    const SampleFixture* recording;
    std::vector<uint32_t> clicks;
    std::vector<int> panes;
    int currentCamera;  // -2: not looked at
    int layoutCameraCount;
  };
  // clang-format off
  const Case cases[] = {
      // Grouped by recording, so that each is opened once.
      {"eight cameras, four panes, camera 7", &Eight(), {button::kDivision04, button::kCamera01 + 6}, {6, 7, 0, 1}, -1, 4},
      {"eight cameras, nine panes", &Eight(), {button::kDivision09}, {0, 1, 2, 3, 4, 5, 6, 7, 255}, -2, 9},
      {"sixteen cameras, nine panes, camera 12", &Sixteen(), {button::kDivision09, button::kCamera01 + 11},
       {11, 12, 13, 14, 15, 0, 1, 2, 3}, -1, 9},
      {"one pane, camera 5", &Sixteen(), {button::kDivision01, button::kCamera01 + 4}, {4}, 4, 1},
      {"four cameras, one pane, camera 3", &Four(), {button::kDivision01, button::kCamera01 + 2}, {2}, 2, 1},
  };
  // clang-format on
  ViewHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.recording->Written());
    if (host.opened.empty() || host.opened.back() != c.recording->Path()) {
      ASSERT_TRUE(host.Open(c.recording->Path()));
    }
    for (uint32_t id : c.clicks) host.Click(id);
    EXPECT_EQ(host.Panes(static_cast<int>(c.panes.size())), c.panes);
    if (c.currentCamera != -2) { EXPECT_EQ(host.view->Panes().CurrentCamera(), c.currentCamera); }
    EXPECT_EQ(host.view->Panes().LayoutCameraCount(), c.layoutCameraCount);
    // The shown cameras are checked and cannot be clicked; the others of the recording can.
    for (int i = 0; i < static_cast<int>(c.panes.size()); ++i) {
      const int camera = c.panes[i];
      if (camera == 255) continue;
      EXPECT_TRUE(host.Checked(button::kCamera01 + camera)) << camera;
      EXPECT_FALSE(host.Enabled(button::kCamera01 + camera)) << camera;
    }
  }
  // One pane, no dialog, sound off: both dialogs can be opened.
  EXPECT_TRUE(host.Enabled(button::kAviSave));
  EXPECT_TRUE(host.Enabled(button::kImageEdit));

  // After each opening a division and a camera take a click exactly when the
  // recording fills them, whatever the larger recording before left enabled.
  struct Opening {
    const SampleFixture* recording;
    bool nine, sixteen;
    int cameras;
  };
  for (const Opening& o : {Opening{&Sixteen(), true, true, 16}, Opening{&Eight(), true, false, 8},
                           Opening{&Sixteen(), true, true, 16}, Opening{&Four(), false, false, 4}}) {
    ASSERT_TRUE(host.Open(o.recording->Path()));
    host.Click(button::kDivision01);
    EXPECT_TRUE(host.Enabled(button::kDivision04)) << o.cameras;
    EXPECT_EQ(host.Enabled(button::kDivision09), o.nine) << o.cameras;
    EXPECT_EQ(host.Enabled(button::kDivision16), o.sixteen) << o.cameras;
    for (int c = 1; c < 16; ++c) EXPECT_EQ(host.Enabled(button::kCamera01 + c), c < o.cameras) << c;
  }
  host.Click(button::kDivision04);
  host.Click(button::kDivision09);
  EXPECT_EQ(host.view->Panes().DivisionIndex(), 1) << "DIVISION 09 of a four-camera recording takes no click";
  EXPECT_EQ(host.Panes(4), (std::vector<int>{0, 1, 2, 3}));
  // A camera command in a nine-pane division of a four-camera recording places no camera.
  PostMessage(host.Window(), WM_BUTTON_CLICK, button::kDivision09, 0);
  host.Settle();
  PostMessage(host.Window(), WM_BUTTON_CLICK, button::kCamera01 + 1, MakeLParam(1, 1));
  host.Settle();
  EXPECT_EQ(host.Panes(9), std::vector<int>(9, 255));
  EXPECT_EQ(host.view->Panes().ShownCameras(), 0u);
}

TEST(PlayerView, StepButtonsStopAtTheirEnds) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Eight().Path()));
  for (int i = 0; i < 6; ++i) host.Click(button::kSpeedUp);
  EXPECT_EQ(host.view->Steps().SpeedIndex(), 6);
  EXPECT_EQ(GetWindowText(host.view->Steps().SpeedLabel()), u" 16");
  EXPECT_EQ(host.view->Engine().Settings().speedIndex.load(), 6);
  host.Click(button::kDelayDown);
  EXPECT_EQ(host.view->Steps().DelayIndex(), 0);
  EXPECT_EQ(GetWindowText(host.view->Steps().DelayLabel()), u" 1");
  host.Click(button::kDelayUp);
  EXPECT_EQ(GetWindowText(host.view->Steps().DelayLabel()), u" 2");
  EXPECT_EQ(host.view->Engine().Settings().delayIndex.load(), 1);
}

TEST(PlayerView, AHeldStepButtonRepeatsOnThePanelsTimer) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Eight().Path()));
  const RECT r = SkinRectOf(static_cast<SkinResourceId>(button::kSpeedUp));
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  InjectMouseMessage(host.Window(), WM_MOUSEMOVE, x, y, 0);
  const int before = host.view->Steps().SpeedIndex();
  InjectMouseMessage(host.Window(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  EXPECT_TRUE(host.RunUntil([&] { return host.view->Steps().SpeedIndex() >= before + 2; }, 10000))
      << "repeated while held, from " << before;
  InjectMouseMessage(host.Window(), WM_LBUTTONUP, x, y, 0);
  host.Settle();
}

TEST(PlayerView, SliderSeeksAndGoesOnAsBefore) {
  // Which modes' passes ended, as the loading thread reports them: a step's
  // mode lasts only as long as its pass, which a slow build's user-interface
  // thread can miss entirely if it only looks at the mode.
  test::EngineEventLog passes;  // outlives the engine that tells it
  ViewHost host;
  // Before the opening starts the engine's threads.
  host.view->Engine().SetLoadObserver(&passes);
  ASSERT_TRUE(host.Open(LongFour().Path()));
  const RECT track = SkinRectOf(skinid::kSliderTrack);
  const int32_t y = (track.top + track.bottom) / 2;
  auto x = [&](double f) { return track.left + static_cast<int32_t>(f * RectWidth(track)); };
  const ImageButton& thumb = host.Button(button::kSlideThumb);
  // Where the engine reports playback to be: the thumb's centre, as a share of the track.
  auto shown = [&] { return ((thumb.Rect().left + thumb.Rect().right) / 2.0 - track.left) / RectWidth(track); };
  auto press = [&](int32_t px) {
    InjectMouseMessage(host.Window(), WM_LBUTTONDOWN, px, y, MK_LBUTTON);
    TestApp().ProcessPendingEvents();
  };

  // Paused: the seek shows one picture there and pauses again.
  press(x(0.75));
  InjectMouseMessage(host.Window(), WM_LBUTTONUP, x(0.75), y, 0);
  EXPECT_TRUE(host.RunUntil([&] { return passes.Count(PlayMode::StepBackward) == 1; }))
      << "past the middle: a step back";
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause; }));
  host.Settle();
  EXPECT_NEAR(shown(), 0.75, 0.1) << "a step back from where the track was pressed";

  // Playing: a drag pauses, seeks to where the pointer ended and plays on.
  // Played from the first picture: from three quarters on, the recording
  // reaches its end (and pauses) sooner than a sanitizer build gets to look.
  host.Click(button::kFirstPosition);
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause && shown() < 0.05; }));
  host.Click(button::kPlay);
  ASSERT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Play; }, 5000))
      << "mode " << static_cast<int>(host.Mode()) << ", PLAY enabled " << host.Enabled(button::kPlay)
      << ", Play passes " << passes.Count(PlayMode::Play) << " last " << passes.LastResult(PlayMode::Play)
      << ", FIRST passes " << passes.Count(PlayMode::FirstPosition);
  press(x(0.1));
  EXPECT_TRUE(host.view->Slider().Dragging());
  for (int32_t px = x(0.15); px <= x(0.4); px += 20) InjectMouseMessage(host.Window(), WM_MOUSEMOVE, px, y, MK_LBUTTON);
  InjectMouseMessage(host.Window(), WM_LBUTTONUP, x(0.4), y, 0);
  EXPECT_FALSE(host.view->Slider().Dragging());
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Play && shown() > 0.38 && shown() < 0.6; }))
      << "the last position wins and playing goes on from there: " << shown();

  // A drag past either end of the track stops the thumb at that end.
  host.Click(button::kPause);
  for (auto [to, end] : {std::pair{track.right + 400, track.right}, std::pair{track.left - 300, track.left}}) {
    press(x(0.5));
    InjectMouseMessage(host.Window(), WM_MOUSEMOVE, to, y, MK_LBUTTON);
    EXPECT_EQ(end == track.right ? thumb.Rect().right : thumb.Rect().left, end);
    InjectMouseMessage(host.Window(), WM_LBUTTONUP, to, y, 0);
    EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause && !host.view->IsOpening(); }));
    host.Settle();
  }

  // A quick drag on a busy window: the press, the move and the release all
  // arrive before the thumb's posted press notice is handled.
  InjectMouseMessage(host.Window(), WM_LBUTTONDOWN, x(0.5), y, MK_LBUTTON);
  InjectMouseMessage(host.Window(), WM_MOUSEMOVE, track.right + 200, y, MK_LBUTTON);
  InjectMouseMessage(host.Window(), WM_LBUTTONUP, track.right + 200, y, 0);
  EXPECT_EQ(thumb.Rect().right, track.right) << "the thumb followed the pointer";
  TestApp().ProcessPendingEvents();
  EXPECT_FALSE(host.view->Slider().Dragging()) << "the late notice starts no drag";
  EXPECT_NE(GetCapture(), host.Window()) << "nor holds the pointer with no button down";
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause && shown() > 0.9; }));
}

TEST(PlayerView, AudioCheckBoxAndChannels) {
  ViewHost host;
  ASSERT_TRUE(host.Open(Sixteen().Path()));
  HWND audio = GetDlgItem(host.Window(), control::kAudioOn);
  HWND channel1 = GetDlgItem(host.Window(), control::kChannel1);
  HWND channel3 = GetDlgItem(host.Window(), control::kChannel1 + 2);
  ASSERT_TRUE(host.RunUntil([&] { return IsWindowEnabled(audio); })) << "the recording carries sound";

  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));
  EXPECT_EQ(SendMessage(audio, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  const SoundControls& sound = host.view->Sound();
  EXPECT_TRUE(sound.On());
  EXPECT_EQ(SendMessage(channel1, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED)) << "the first time: CH 01";
  EXPECT_EQ(host.view->Panes().DivisionIndex(), 0);
  EXPECT_FALSE(host.Enabled(button::kRewind));
  EXPECT_FALSE(host.Enabled(button::kDivision16));
  EXPECT_TRUE(host.Enabled(button::kPlay));
  EXPECT_TRUE(IsWindowEnabled(channel3));

  host.ClickAt(SkinRectOf(skinid::kAudioChannel1 + 2));
  EXPECT_EQ(sound.Channel(), 2);
  EXPECT_EQ(host.view->Engine().Settings().audioChannel.load(), 2);

  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));  // off
  EXPECT_FALSE(sound.On());
  EXPECT_FALSE(IsWindowEnabled(channel3));
  EXPECT_TRUE(host.Enabled(button::kRewind));
  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));  // on again: the user's channel stays
  EXPECT_EQ(SendMessage(channel3, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(channel1, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));

  // A recording without sound leaves the audio controls off whatever the engine asks.
  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));
  ASSERT_TRUE(host.Open(Eight().Path()));
  host.Click(button::kPlay);
  host.Settle();
  EXPECT_FALSE(IsWindowEnabled(audio));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host.Window(), control::kSkipList)));
}

// "Audio ON" and Play: the chosen channel reaches the sound server, and the
// sound sets the pace.
TEST(PlayerView, SoundIsHeardAtTheRecordingsPace) {
  PrivateSoundServer server;
  ASSERT_TRUE(server.Running()) << "no sound server for the test: " << server.Error();
  const std::string capture = server.Folder() + "/heard.raw";
  ASSERT_TRUE(server.StartRecording(capture, 8008));
  test::EngineEventLog passes;  // outlives the engine that tells it
  ViewHost host;
  host.view->Engine().SetLoadObserver(&passes);
  ASSERT_TRUE(host.Open(Sixteen().Path()));
  ASSERT_TRUE(host.RunUntil([&] { return IsWindowEnabled(GetDlgItem(host.Window(), control::kAudioOn)); }));
  host.ClickAt(SkinRectOf(skinid::kAudioOnCheck));
  host.ClickAt(SkinRectOf(skinid::kAudioChannel1 + 2));
  ASSERT_TRUE(host.RunUntil([&] { return host.view->Sound().On() && host.Enabled(button::kPlay); }));
  const size_t before = server.RecordedBytes();
  const auto start = std::chrono::steady_clock::now();
  host.Click(button::kPlay);
  // Play runs to the end of the data at the sound's pace; a window slowed
  // down by a sanitizer may look only once it has.
  ASSERT_TRUE(host.RunUntil([&] { return passes.Count(PlayMode::Play) == 1; }, 30000));
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause; }));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Play began after the opening's first picture; the rest plays at the sound's pace.
  EXPECT_GT(took, Recording(16, true).seconds - 1.5);
  host.view.reset();  // the outputs close and let out what they hold
  server.StopRecording();
  std::ifstream in(capture, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  int loudest = 0;
  for (size_t i = before & ~size_t{1}; i + 1 < bytes.size(); i += 2) {
    int16_t sample;
    std::memcpy(&sample, bytes.data() + i, 2);
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(loudest, 1500) << "no tone reached the sound server";
}

TEST(PlayerView, LabelsAndFormControlsAreLightOnBlack) {
  ViewHost host;
  const StepControls& s = host.view->Steps();
  struct Case {
    HWND control;
    bool coloured;
  };
  const Case cases[] = {
      {s.DelayLabel(), true},
      {s.SpeedLabel(), true},
      {GetDlgItem(host.Window(), control::kAudioOn), true},
      {GetDlgItem(host.Window(), control::kSkipLabel), true},
      {GetDlgItem(host.Window(), control::kChannel4), true},
      {GetDlgItem(host.Window(), control::kClock), false},
  };
  MemoryDc dc;
  for (const Case& c : cases) {
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(0, 0, 0));
    const auto brush = HBRUSH::FromRaw(static_cast<uintptr_t>(
        SendMessage(host.Window(), WM_CTLCOLORSTATIC, dc.Get().Raw(), static_cast<LPARAM>(c.control.Raw()))));
    COLORREF colour = 1;
    EXPECT_EQ(GetBrushColour(brush, &colour), c.coloured);
    if (!c.coloured) continue;
    EXPECT_EQ(colour, RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  }
  // What the delay label shows: white text on black.
  host.Settle();
  const RECT r = SkinRectOf(skinid::kDelayLabel);
  WindowDc label(s.DelayLabel());
  int light = 0, black = 0, coloured = 0;
  for (int y = 0; y < RectHeight(r); ++y)
    for (int x = 0; x < RectWidth(r); ++x) {
      const COLORREF p = GetPixel(label, x, y);
      if (GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p)) ++coloured;
      if (p == RGB(0, 0, 0)) ++black;
      if (GetRValue(p) >= 160) ++light;
    }
  EXPECT_EQ(coloured, 0) << "white on black, grey only where the text's edges blend";
  EXPECT_GT(light, 3);
  EXPECT_GT(black, RectWidth(r) * RectHeight(r) / 2);
}

// Green marks what the view did not paint. Sending WM_ERASEBKGND with a memory DC draws the panel
// into that bitmap: green must stay where the display window lies and be gone on a button. The
// answer 1 means that the background has been handled.
TEST(PlayerView, PaintLeavesThePanelsBlueToTheWindowsOverIt) {
  ViewHost host;
  const SIZE panel = PlayerScreenView::PanelSize();
  OwnedBitmap target(CreateCompatibleBitmap(nullptr, panel.cx, panel.cy));
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, target.Get());
  OwnedBrush green(CreateSolidBrush(RGB(0, 200, 0)));
  FillRect(dc, RECT{0, 0, panel.cx, panel.cy}, green.Get());
  EXPECT_EQ(SendMessage(host.Window(), WM_ERASEBKGND, dc.Get().Raw(), 0), 1);
  const RECT display = SkinRectOf(skinid::kDisplay);
  const RECT play = SkinRectOf(skinid::kPlay);
  EXPECT_EQ(GetPixel(dc, display.left + 20, display.top + 20), RGB(0, 200, 0)) << "under the display";
  EXPECT_NE(GetPixel(dc, (play.left + play.right) / 2, (play.top + play.bottom) / 2), RGB(0, 200, 0)) << "a button";
}

TEST(PlayerView, KeysGoThroughTheButtons) {
  test::EngineEventLog passes;  // outlives the engine that tells it
  ViewHost host;
  host.view->Engine().SetLoadObserver(&passes);
  host.Key(VK_SPACE);
  EXPECT_EQ(host.Mode(), PlayMode::Stop) << "no recording: PLAY takes no input";
  ASSERT_TRUE(host.Open(Sixteen().Path()));
  struct Case {
    WPARAM key;
    int division;
  };
  for (Case c : {Case{'1', 0}, Case{'4', 1}, Case{'9', 2}, Case{'0', 3}, Case{VK_F1, 0}, Case{VK_F1 + 3, 3}}) {
    host.Key(c.key);
    host.Settle();
    EXPECT_EQ(host.view->Panes().DivisionIndex(), c.division) << c.key;
  }
  // A window slowed down by a sanitizer may look only once the short
  // recording has played to its end.
  host.Key(VK_SPACE);
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Play || passes.Count(PlayMode::Play) > 0; }))
      << "space plays";
  host.Key(VK_SPACE);
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause; })) << "and pauses";
  host.Key(VK_RIGHT);
  EXPECT_TRUE(host.Mode() == PlayMode::StepForward || host.Mode() == PlayMode::Pause);
  EXPECT_TRUE(host.RunUntil([&] { return host.Mode() == PlayMode::Pause; }));
  host.Key('O', MK_CONTROL);
  host.Settle();
  EXPECT_EQ(host.dialogs, 2) << "Ctrl+O is FILE OPEN";
}

TEST(PlayerView, DroppedFileOpensAndTeardownClearsTheView) {
  ViewHost host;
  ASSERT_TRUE(InjectDroppedFiles(host.Window(), {ToUtf16(Eight().Path())}));
  EXPECT_TRUE(host.RunUntil([&] { return !host.view->IsOpening() && !host.opened.empty(); }));
  EXPECT_EQ(host.view->OpenFileName(), std::filesystem::path(Eight().Path()).filename().string());
  EXPECT_EQ(host.view->Panes().DivisionIndex(), 2) << "an eight-camera recording opens in nine panes";

  DestroyWindow(host.view->Window());
  EXPECT_EQ(host.view->Panes().CurrentCamera(), -1);
  EXPECT_EQ(host.view->Buttons().Button(button::kPlay), nullptr);
  EXPECT_EQ(host.view->PanelBackBuffer(), HBITMAP{});
  EXPECT_EQ(host.Mode(), PlayMode::Stop);
}

TEST(PlayerView, ClosingDuringALongIndexStopsIt) {
  static const SampleFixture blockStream(test::ShortBlockStream(), "STREAM.rvd");
  // A recorder's empty tail of nearly 4 GB (sparse here): the backward search
  // reads it all, for seconds even from memory.
  for (const SampleFixture* recording : {&Eight(), &blockStream}) {
    SCOPED_TRACE(recording->Path());
    test::ScratchDir dir;
    const std::string path = dir.Path("TAIL" + std::filesystem::path(recording->Path()).extension().string());
    std::filesystem::copy_file(recording->Path(), path);
    std::filesystem::resize_file(path, 3'900'000'000);
    // The index is held at its first look at the stop, inside its backward
    // search, until the window's end has asked for the stop: however slow
    // this thread is, the index cannot finish first.
    std::atomic<bool> indexHeld{false};
    ViewHost host([&](PlayerScreenView::Options& options) {
      options.watchOpeningStop = [&](const std::atomic<bool>& stop) {
        if (!indexHeld.exchange(true)) test::WaitUntil([&] { return stop.load(); });
      };
    });
    ASSERT_TRUE(InjectDroppedFiles(host.Window(), {ToUtf16(path)}));
    ASSERT_TRUE(host.RunUntil([&] { return indexHeld.load(); }));
    EXPECT_TRUE(host.view->IsOpening());
    DestroyWindow(host.view->Window());  // as closing the window or EXIT does
    EXPECT_FALSE(host.view->IsOpening());
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(host.view->Engine().State().currentLength, 0u) << "the index gave up instead of being taken";
    EXPECT_EQ(host.Mode(), PlayMode::Stop);
  }
}

using test::ClickInDialog;
using test::ScratchHome;
using test::ShowCamera1Alone;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file as an export record names it, with the hash it has now.
// A file's entry in the record of export: its absolute path, its path from the record's folder, its hash.
std::string HashEntry(const std::string& path, const std::string& exported) {
  const std::string relative =
      std::filesystem::path(path).lexically_relative(std::filesystem::path(exported).parent_path()).string();
  return "{\"path\": \"" + path + "\", \"relative\": \"" + relative + "\", \"sha256\": \"" +
         FileSha256(path).ValueOr("?") + "\"}";
}

// count records written and none waiting.
bool RecordsDone(ViewHost& host, size_t count) {
  return host.view->Export().Records().Pending() == 0 && host.view->Export().Records().Written().size() == count;
}

std::string ProbeFrames(const std::string& path) {
  std::string out;
  FILE* pipe =
      ::popen(("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames "
               "-of csv=p=0 '" +
               path + "' 2>&1")
                  .c_str(),
              "r");
  char buffer[256];
  size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pipe) ::pclose(pipe);
  return out;
}

TEST(PlayerView, AviSaveRecordsTheCameraShownAloneIntoAClip) {
  ScratchHome home;
  ViewHost host;
  ASSERT_TRUE(Four().Written());
  ASSERT_TRUE(host.Open(Four().Path()));
  ShowCamera1Alone(host);
  ASSERT_TRUE(host.Enabled(button::kAviSave));
  host.Click(button::kAviSave);
  AVISaveDlg* dialog = host.view->Export().AviDialog();
  ASSERT_TRUE(dialog && IsWindowVisible(dialog->Window()));
  EXPECT_FALSE(host.Enabled(button::kFileOpen));
  // Start records until the data ends; the engine's pause completes the clip.
  ClickInDialog(dialog->Window(), AVISaveDlg::kStartButton);
  // The start took (under a slow build the clip may already have reached the data's end).
  EXPECT_GE(host.view->Export().Recording().FramesWritten(), 1u);
  ASSERT_TRUE(host.RunUntil([&] { return !host.view->Export().Recording().IsRecording(); }));
  host.Settle();
  EXPECT_EQ(host.Mode(), PlayMode::Pause);
  std::string clip;
  for (const auto& entry : std::filesystem::directory_iterator(home.Path("WEB_BACKUP")))
    if (entry.path().extension() == ".avi") clip = entry.path().string();
  EXPECT_EQ(std::filesystem::path(clip).filename().string().substr(0, 6), "CAM01_");
  const std::string probe = ProbeFrames(clip);
  EXPECT_EQ(probe.substr(0, 6), "mjpeg,") << probe;
  EXPECT_EQ(std::to_string(host.view->Export().Recording().FramesWritten()) + "\n", probe.substr(6));
  EXPECT_GE(host.view->Export().Recording().FramesWritten(), 5u);
  // The pictures of the camera from the one shown when the clip started to
  // the end of the data: the last ones were still on the decode workers
  // when the data ended (9 of 12 before the end waited for them). The
  // opening's picture is not in the clip, and one picture after the start
  // is still lost: a clip that began with the grey cell of a new division
  // used to make up the count.
  const auto& records = Four().Manifest().records;
  const auto ofCamera1 = std::count_if(records.begin(), records.end(), [](const auto& r) { return r.camera == 0; });
  EXPECT_GE(static_cast<long>(host.view->Export().Recording().FramesWritten()) + 2, static_cast<long>(ofCamera1));

  // Its record beside it, as the tool names one, once the source hashes are in.
  ASSERT_TRUE(host.RunUntil([&] { return RecordsDone(host, 1); }));
  const std::string record = Slurp(clip + ".json");
  for (const std::string& part : {std::string("\"tool\": \"varnel\""), std::string("\"camera\": 1,"),
                                  "\"frames\": " + std::to_string(host.view->Export().Recording().FramesWritten()),
                                  std::string("\"rate\": \"10\""), std::string("\"limit\": \"10\"")})
    EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
  EXPECT_NE(record.find(HashEntry(clip, clip)), std::string::npos) << record;
  for (const auto& file : Four().Manifest().files)
    EXPECT_NE(record.find(HashEntry(file.path, clip)), std::string::npos) << file.path << "\n" << record;
  const Result<std::vector<VerifiedFile>> checked = VerifyExportRecord(record, clip + ".json");
  ASSERT_TRUE(checked);
  const std::vector<VerifiedFile>& verified = *checked;
  EXPECT_EQ(verified.size(), 1 + Four().Manifest().files.size());
  for (const VerifiedFile& f : verified) EXPECT_TRUE(f.match) << f.path;
  host.Click(button::kAviSave);
  EXPECT_FALSE(IsWindowVisible(dialog->Window()));
  EXPECT_TRUE(host.Enabled(button::kFileOpen));
}

TEST(PlayerView, ImageEditBrightensTheShownPictureAndUncheckingRestoresIt) {
  ScratchHome home;
  ViewHost host;
  ASSERT_TRUE(host.Open(Four().Path()));
  ShowCamera1Alone(host);
  auto pixels = [&] {
    BITMAPINFO info{};
    std::vector<uint8_t> p(kSlotBytes);
    host.view->Display().Cameras().GetPicture(0, info, p.data(), p.size());
    p.resize(PictureBytes(info).value_or(0));
    return p;
  };
  const auto before = pixels();
  host.Click(button::kImageEdit);
  ImageEditDlg* dialog = host.view->Export().EditDialog();
  ASSERT_TRUE(dialog && IsWindowVisible(dialog->Window()));
  ClickInDialog(dialog->Window(), 258);  // "EDIT BIGHTNESS"
  ASSERT_TRUE(host.RunUntil([&] { return pixels() != before; }));
  ClickInDialog(dialog->Window(), 267);  // "EDIT SAVE"
  EXPECT_FALSE(std::filesystem::is_empty(home.Path("WEB_BACKUP")));
  host.Click(button::kImageEdit);
  EXPECT_EQ(pixels(), before);
  EXPECT_FALSE(IsWindowVisible(dialog->Window()));
}

// A recording of two parts of its own, for the tests that change a byte of it.
const SampleFixture& TwoParts() {
  static SampleFixture f([] {
    SampleOptions o = Recording(4, false);
    o.parts = 2;
    return o;
  }());
  return f;
}

TEST(PlayerView, StillsOfOneOpeningShareOneHashRunAndVerifyFindsAChangedByte) {
  ScratchHome home;
  ViewHost host;
  ASSERT_TRUE(TwoParts().Written());
  ASSERT_EQ(TwoParts().Manifest().files.size(), 2u);
  ASSERT_TRUE(host.Open(TwoParts().Path()));
  ShowCamera1Alone(host);
  // Ctrl+Shift+S: the camera's picture at its display aspect, as the JPEG still.
  host.Key('S', MK_CONTROL | MK_SHIFT);
  std::string png;
  for (const auto& entry : std::filesystem::directory_iterator(home.Path("WEB_BACKUP")))
    if (entry.path().extension() == ".png") png = entry.path().string();
  ASSERT_FALSE(png.empty());
  EXPECT_NE(png.find("_CAM01"), std::string::npos) << png;
  BITMAPINFO info{};
  std::vector<uint8_t> stored(kSlotBytes);
  host.view->Display().Cameras().GetPicture(0, info, stored.data(), stored.size());
  OwnedBitmap saved(LoadBitmapFile(png));
  ASSERT_LT(std::abs(info.bmiHeader.biHeight), 300) << "a field picture, stored at half its height";
  EXPECT_EQ(GetBitmapSize(saved.Get()).cx, info.bmiHeader.biWidth);
  EXPECT_EQ(GetBitmapSize(saved.Get()).cy,
            std::abs(CameraBitmapHeight(info.bmiHeader.biWidth, info.bmiHeader.biHeight)));

  // A JPEG still after two edits: the record names them in order.
  host.Click(button::kImageEdit);
  ImageEditDlg* dialog = host.view->Export().EditDialog();
  ASSERT_TRUE(dialog && IsWindowVisible(dialog->Window()));
  ClickInDialog(dialog->Window(), 258);  // "EDIT BIGHTNESS"
  ClickInDialog(dialog->Window(), 264);  // "EDIT SHARPNESS"
  ASSERT_TRUE(host.RunUntil([&] { return host.view->Export().Editing().Steps() == 2; }));
  ClickInDialog(dialog->Window(), 267);  // "EDIT SAVE"
  host.Click(button::kImageEdit);
  ASSERT_TRUE(host.RunUntil([&] { return RecordsDone(host, 2); }));
  std::vector<std::string> records;
  for (const auto& record : host.view->Export().Records().Written()) records.push_back(record.ValueOr(""));
  const std::string pngRecord = Slurp(png + ".json");
  EXPECT_EQ(records[0], png + ".json");
  const std::string jpgRecord = Slurp(records[1]);
  EXPECT_NE(records[1].find(".jpg.json"), std::string::npos) << records[1];
  EXPECT_NE(jpgRecord.find("\"edits\": [\"brighter\", \"sharpen\"]"), std::string::npos) << jpgRecord;
  EXPECT_NE(jpgRecord.find("\"frames\": 1"), std::string::npos) << jpgRecord;

  // Both records carry both parts' hashes, read once for the opening.
  EXPECT_EQ(host.view->Export().Sources()->FilesHashed(), 2u);
  for (const auto& file : TwoParts().Manifest().files) {
    EXPECT_NE(pngRecord.find(HashEntry(file.path, png)), std::string::npos) << pngRecord;
    EXPECT_NE(jpgRecord.find(HashEntry(file.path, records[1])), std::string::npos) << jpgRecord;
  }

  // One byte of the second part changed: that part, and only it, no longer matches.
  const uint8_t changed = 0x5A;
  TwoParts().Patch(1, TwoParts().Manifest().files[1].fileSize / 2, &changed, 1);
  const Result<std::vector<VerifiedFile>> checked = VerifyExportRecord(jpgRecord, records[1]);
  ASSERT_TRUE(checked);
  const std::vector<VerifiedFile>& verified = *checked;
  ASSERT_EQ(verified.size(), 3u);
  for (const VerifiedFile& f : verified) EXPECT_EQ(f.match, f.path != TwoParts().Manifest().files[1].path) << f.path;
}

TEST(PlayerView, CtrlSSavesTheDisplayAsTheWindowShowsIt) {
  ScratchHome home;
  ViewHost host;
  ASSERT_TRUE(host.Open(Four().Path()));
  host.Settle();
  host.Key('S', MK_CONTROL);
  std::string png;
  for (const auto& entry : std::filesystem::directory_iterator(home.Path("WEB_BACKUP")))
    if (entry.path().extension() == ".png") png = entry.path().string();
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(std::filesystem::path(png).filename().string().substr(0, 8), "DISPLAY_");
  OwnedBitmap saved(LoadBitmapFile(png));
  const RECT area = host.view->Panes().DisplayRect();
  ASSERT_EQ(GetBitmapSize(saved.Get()).cx, RectWidth(area));
  ASSERT_EQ(GetBitmapSize(saved.Get()).cy, RectHeight(area));
  const std::vector<uint32_t> pixels = GetBitmapPixels(saved.Get());
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
  // Paused, the window shows what the display's back buffer holds.
  OwnedBitmap back = host.view->Display().Surface().CopyBackBuffer();
  EXPECT_EQ(GetBitmapPixels(back.Get()), pixels);
  ASSERT_TRUE(host.RunUntil([&] { return RecordsDone(host, 1); }));
  const std::string record = Slurp(png + ".json");
  // No camera of its own: numbered as every record numbers them, from 1.
  EXPECT_NE(record.find("\"camera\": null, \"cameras\": [1, 2, 3, 4]"), std::string::npos) << record;
  EXPECT_NE(record.find(HashEntry(png, png)), std::string::npos) << record;
}

// A folder that takes no file (a file of its name is there): the panel says
// which still is missing, and why.
TEST(PlayerView, AStillTheFolderCannotTakeIsToldInThePanel) {
  ScratchHome home;
  { std::ofstream(home.Path("WEB_BACKUP")) << "not a folder"; }
  ViewHost host;
  ASSERT_TRUE(host.Open(Four().Path()));
  ShowCamera1Alone(host);
  const struct {
    WPARAM modifiers;
    std::u16string file;
  } cases[] = {{MK_CONTROL, u"DISPLAY_"}, {MK_CONTROL | MK_SHIFT, u"_CAM01.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.file));
    host.Key('S', c.modifiers);
    ASSERT_TRUE(host.RunUntil([&] {
      const std::u16string& note = host.view->FreeAreaText();
      return note.starts_with(u"No still: ") && note.find(c.file) != std::u16string::npos;
    })) << ToUtf8(host.view->FreeAreaText());
    EXPECT_NE(host.view->FreeAreaText().find(ToUtf16(std::strerror(ENOTDIR))), std::u16string::npos);
  }
  EXPECT_TRUE(host.view->Export().Records().Written().empty());
}

TEST(PlayerView, CtrlRWritesTheCaseReportOfTheOpenRecordingIntoTheExportFolder) {
  ScratchHome home;
  ViewHost host([](PlayerScreenView::Options& o) {
    o.reportTool = std::string(std::getenv("VARNEL_BINARY_DIR")) + "/app/varnel-tool";
  });
  // A window with no recording says why there is none, and writes nothing.
  host.Key('R', MK_CONTROL);
  ASSERT_TRUE(host.RunUntil([&] { return host.view->FreeAreaText() == u"No case report: no recording is open"; }));
  EXPECT_FALSE(std::filesystem::exists(home.Path("WEB_BACKUP")));

  ASSERT_TRUE(host.Open(Four().Path()));
  host.Settle();
  host.Key('R', MK_CONTROL);
  const std::string stem = std::filesystem::path(Four().Path()).stem().string();
  const std::string pdf = home.Path("WEB_BACKUP/" + stem + "_report.pdf");
  // The window goes on while the tool writes: the panel tells where it went at the end.
  ASSERT_TRUE(host.RunUntil([&] { return host.view->FreeAreaText() == u"Case report: " + ToUtf16(pdf); }))
      << ToUtf8(host.view->FreeAreaText());
  EXPECT_TRUE(std::filesystem::exists(pdf));
  const std::string json = Slurp(home.Path("WEB_BACKUP/" + stem + "_report.json"));
  for (const auto& file : Four().Manifest().files)
    EXPECT_NE(json.find(FileSha256(file.path).ValueOr("?")), std::string::npos) << file.path << "\n" << json;
  // The contact sheet holds the cameras at the picture shown.
  EXPECT_NE(json.find(FormatRecTime(FrameTimeOf(host.view->Engine().State().frame))), std::string::npos) << json;
}

TEST(PlayerView, RecordingInformationListsEveryFileWithSizeAndHash) {
  ViewHost host;
  ASSERT_TRUE(host.Open(TwoParts().Path()));
  // A click on the information panel opens it; Ctrl+I brings it back.
  host.Click(skinid::kStartDate);
  RecordingInformationWindow& info = host.view->Information();
  ASSERT_TRUE(info.IsShown());
  info.Window().Hide();
  host.Key('I', MK_CONTROL);
  ASSERT_TRUE(info.IsShown());
  ASSERT_TRUE(host.RunUntil([&] { return !info.Waiting() && !info.Window().ProgressShown(); }));
  host.Settle();
  const std::string text = info.Window().Text();
  for (const auto& file : TwoParts().Manifest().files) {
    const std::string entry =
        file.path + "\n  Size:    " + std::to_string(std::filesystem::file_size(file.path)) + " bytes\n";
    EXPECT_NE(text.find(entry), std::string::npos) << entry << "\n" << text;
    EXPECT_NE(text.find("SHA-256: " + FileSha256(file.path).ValueOr("?")), std::string::npos) << text;
  }
  info.Window().Copy();
  EXPECT_EQ(TextReportWindow::ClipboardText(), text);

  // A block-stream file opened next is the one file listed.
  // clang-format off
  static SampleFixture blocks([] {
    SampleOptions o = Recording(4, false);
    o.blockStream = true;
    return o;
  }(), "BLOCKS.rvd");
  // clang-format on
  ASSERT_TRUE(blocks.Written());
  host.answers.push_back(blocks.Path());
  host.Click(button::kFileOpen);
  ASSERT_TRUE(host.RunUntil([&] { return !host.view->IsOpening() && host.opened.back() == blocks.Path(); }));
  const std::string hash = "SHA-256: " + FileSha256(blocks.Path()).ValueOr("?");
  EXPECT_TRUE(host.RunUntil([&] { return info.Window().Text().find(hash) != std::string::npos; }, 60000))
      << info.Window().Text();
  const std::string after = info.Window().Text();
  EXPECT_NE(after.find("Files: 1\n"), std::string::npos) << after;
  EXPECT_EQ(after.find(TwoParts().Path()), std::string::npos) << after;
}

}  // namespace
}  // namespace varnel
