// The real view driven by seeded random sequences of clicks and keys, as a
// person trying everything would drive it; after each step the state that
// must hold is checked. VARNEL_RANDOM_SECONDS (default 20) sets how long the
// new seeds run, VARNEL_RANDOM_SEED the first of them; the seeds that once
// failed run first, each for its recorded number of steps (VARNEL_RANDOM_KEPT:
// only the first so many of them, for the slowest builds).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "player/PlayerForm.h"
#include "player/tests/ViewHost.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

using test::ClickInDialog;
using test::SampleFixture;
using test::ScratchHome;
using test::TestApp;
using test::ViewHost;

SampleOptions Recording(int cameras, bool audio, bool blockStream = false) {
  SampleOptions o;
  o.cameras = cameras;
  o.recorderType = 4;
  o.audio = audio;
  o.blockStream = blockStream;
  o.seconds = 12;
  o.picturesPerSecond = 8;
  return o;
}

// What the file dialog answers, in turn: recordings of each kind, a file that
// is none, a cancel.
std::vector<std::string> Answers(const test::ScratchDir& dir) {
  static const SampleFixture sixteen(Recording(16, true));
  static const SampleFixture eight(Recording(8, false));
  static const SampleFixture four(Recording(4, false));
  static const SampleFixture stream(Recording(4, false, true), "STREAM.rvd");
  const std::string text = dir.Path("TEXT.ajp");
  std::ofstream(text) << "no recording\n";
  return {sixteen.Path(), four.Path(), text, eight.Path(), stream.Path(), ""};
}

constexpr uint32_t kClickable[] = {
    button::kAviSave,      button::kImageEdit,   button::kFileOpen,     button::kExit,         button::kFirstPosition,
    button::kRewind,       button::kReversePlay, button::kPause,        button::kPlay,         button::kFastForward,
    button::kLastPosition, button::kCamera01,    button::kCamera01 + 3, button::kCamera01 + 6, button::kCamera01 + 11,
    button::kDivision01,   button::kDivision04,  button::kDivision09,   button::kDivision16,   button::kDelayUp,
    button::kSpeedDown,    button::kSlideThumb};
constexpr WPARAM kKeys[] = {VK_SPACE, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, '1', '4', '9', '0', VK_F1, VK_F1 + 3};
constexpr SkinResourceId kFormControls[] = {skinid::kAudioOnCheck, skinid::kAudioChannel1, skinid::kAudioChannel4};
constexpr uint32_t kDialogButtons[] = {AVISaveDlg::kStartButton, AVISaveDlg::kStopButton, 258, 259, 266, 267};
// The closer looks, for the seeds after the kept ones (whose sequences they
// would change): on the display window, at these shares of its size.
enum class Look { DoubleClick, Drag, WheelIn, WheelOut, FullScreenKey, EscapeKey };
constexpr Look kLooks[] = {Look::DoubleClick, Look::DoubleClick,   Look::Drag,     Look::WheelIn,
                           Look::WheelOut,    Look::FullScreenKey, Look::EscapeKey};
constexpr double kLookPlaces[] = {0.1, 0.3, 0.5, 0.7, 0.9};

class Run {
 public:
  Run(ViewHost& host, std::vector<std::string> answers, uint32_t seed, bool looks)
      : host_(host), answers_(std::move(answers)), random_(seed), looks_(looks) {}

  // One random action and the checks after it; a description of what failed, or empty.
  std::string Step() {
    const int kind = Pick(looks_ ? 12 : 10);
    std::string did;
    if (kind >= 10) {
      did = Looking();
    } else if (kind < 5) {
      const uint32_t id = kClickable[Pick(std::size(kClickable))];
      if (id == button::kFileOpen) host_.answers.push_back(answers_[next_++ % answers_.size()]);
      did = "click " + std::to_string(id);
      const bool play =
          id == button::kPlay && host_.Enabled(id) && host_.view->Engine().GetPlayMode() != PlayMode::Play;
      const uint32_t shown = host_.view->Engine().Statistics().shown.load();
      host_.Click(id);
      host_.answers.clear();
      if (play) {
        // Moves unless the recording has ended (its pass pauses at the end).
        if (!host_.RunUntil(
                [&] {
                  return host_.view->Engine().Statistics().shown.load() > shown || host_.Mode() == PlayMode::Pause;
                },
                20000))
          return did + ": the display did not move after PLAY";
      }
    } else if (kind < 8) {
      const WPARAM key = kKeys[Pick(std::size(kKeys))];
      did = "key " + std::to_string(key);
      host_.Key(key);
    } else if (kind < 9) {
      did = "form control";
      host_.ClickAt(SkinRectOf(kFormControls[Pick(std::size(kFormControls))]));
    } else {
      const uint32_t id = kDialogButtons[Pick(std::size(kDialogButtons))];
      const bool avi = id == AVISaveDlg::kStartButton || id == AVISaveDlg::kStopButton;
      const HWND dialog =
          avi ? host_.view->Export().AviDialog()->Window() : host_.view->Export().EditDialog()->Window();
      did = "dialog button " + std::to_string(id);
      if (dialog && IsWindowVisible(dialog)) ClickInDialog(dialog, id);
    }
    host_.RunUntil([&] { return !host_.view->IsOpening(); });
    return Check(did);
  }

 private:
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  POINT DisplayPoint() {
    RECT client{};
    GetClientRect(host_.view->Display().Surface().Window(), &client);
    const double fx = kLookPlaces[Pick(std::size(kLookPlaces))], fy = kLookPlaces[Pick(std::size(kLookPlaces))];
    return {static_cast<int32_t>(client.right * fx), static_cast<int32_t>(client.bottom * fy)};
  }

  std::string Looking() {
    const HWND display = host_.view->Display().Surface().Window();
    const Look look = kLooks[Pick(std::size(kLooks))];
    const POINT p = DisplayPoint();
    switch (look) {
      case Look::DoubleClick:
        InjectMouseMessage(display, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        InjectMouseMessage(display, WM_LBUTTONUP, p.x, p.y, 0);
        InjectMouseMessage(display, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
        InjectMouseMessage(display, WM_LBUTTONUP, p.x, p.y, 0);
        break;
      case Look::Drag: {
        const POINT q = DisplayPoint();
        InjectMouseMessage(display, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        InjectMouseMessage(display, WM_MOUSEMOVE, q.x, q.y, MK_LBUTTON);
        InjectMouseMessage(display, WM_LBUTTONUP, q.x, q.y, 0);
        break;
      }
      case Look::WheelIn:
      case Look::WheelOut:
        InjectMouseMessage(display, WM_MOUSEWHEEL, p.x, p.y,
                           MakeWheelWParam(look == Look::WheelIn ? WHEEL_DELTA : -WHEEL_DELTA, 0));
        break;
      case Look::FullScreenKey: host_.Key(VK_F11); break;
      case Look::EscapeKey: host_.Key(VK_ESCAPE); break;
    }
    TestApp().ProcessPendingEvents();
    return "look " + std::to_string(static_cast<int>(look)) + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
  }

  std::string Check(const std::string& did) {
    if (!IsWindow(host_.Window())) return did + ": the window is gone";
    // It answers: a message sent is handled.
    if (SendMessage(host_.Window(), WM_NULL, 0, 0) != 0) return did + ": no answer";
    const HWND avi = host_.view->Export().AviDialog()->Window();
    const HWND edit = host_.view->Export().EditDialog()->Window();
    const bool aviShown = avi && IsWindowVisible(avi), editShown = edit && IsWindowVisible(edit);
    if (aviShown && editShown) return did + ": both dialogs shown";
    if (aviShown && !(host_.Checked(button::kAviSave) && host_.Enabled(button::kAviSave)))
      return did + ": the AVI dialog without its button";
    if (editShown && !(host_.Checked(button::kImageEdit) && host_.Enabled(button::kImageEdit)))
      return did + ": the editor without its button";
    if (!aviShown && !editShown && !host_.Enabled(button::kExit)) return did + ": EXIT disabled with no dialog";
    if ((aviShown || editShown) && (host_.Enabled(button::kFileOpen) || host_.Enabled(button::kExit)))
      return did + ": FILE OPEN or EXIT enabled under a dialog";
    if ((aviShown || editShown) && host_.view->Panes().FullScreen()) return did + ": the display over a dialog";
    const PictureZoom zoom = host_.view->Display().Zoom();
    if (zoom.camera != host_.view->Panes().Zoom().Camera()) return did + ": the display zooms another pane";
    if (zoom.camera >= 0 && !(host_.view->Panes().ShownCameras() & (1u << zoom.camera)))
      return did + ": a camera not shown is zoomed";
    return {};
  }

  ViewHost& host_;
  std::vector<std::string> answers_;
  std::mt19937 random_;
  bool looks_;
  size_t next_ = 0;
};

double Seconds() {
  const char* s = std::getenv("VARNEL_RANDOM_SECONDS");
  return s ? std::atof(s) : 20.0;
}

// Runs a seed for at most steps steps or until the deadline; the failure, or empty.
std::string RunSeed(uint32_t seed, int steps, std::chrono::steady_clock::time_point deadline, bool looks) {
  ScratchHome home;
  test::ScratchDir dir;
  ViewHost host;
  Run run(host, Answers(dir), seed, looks);
  for (int i = 0; i < steps && std::chrono::steady_clock::now() < deadline; ++i) {
    const std::string failed = run.Step();
    if (!failed.empty()) return "seed " + std::to_string(seed) + " step " + std::to_string(i) + ": " + failed;
  }
  return {};
}

TEST(RandomSequence, TheStateHoldsAfterEveryStep) {
  // Seeds that once failed, with the steps they took to fail: a division
  // changed by key or click under the AVI dialog, which then lost its button.
  // With the closer looks: a dialog opened while the display covered the screen.
  struct Kept {
    uint32_t seed;
    int steps;
    bool looks;
  };
  const Kept kept[] = {{1002, 19, false}, {1001, 51, false}, {1000, 137, false}, {1000, 139, true}};
  const char* keptLimit = std::getenv("VARNEL_RANDOM_KEPT");
  const size_t keptRuns = keptLimit ? std::strtoul(keptLimit, nullptr, 10) : std::size(kept);
  const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
  for (size_t i = 0; i < keptRuns && i < std::size(kept); ++i)
    EXPECT_EQ(RunSeed(kept[i].seed, kept[i].steps, far, kept[i].looks), "");
  const char* first = std::getenv("VARNEL_RANDOM_SEED");
  uint32_t seed = first ? static_cast<uint32_t>(std::strtoul(first, nullptr, 10)) : 1000;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(Seconds() * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string failed = RunSeed(seed++, 200, deadline, true);
    ASSERT_EQ(failed, "") << "keep this seed in the list above once mended";
  }
}

}  // namespace
}  // namespace varnel
