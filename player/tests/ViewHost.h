#pragma once
// A player view in a host window, as the program makes it, driven as a user
// would drive it (clicks at the skin's rectangles, keys), offscreen.
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "player/PlayerScreenView.h"
#include "player/SkinRects.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel::test {

inline LRESULT HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PLAYER_EXIT) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, GetWindowLongPtr(hwnd, GWLP_USERDATA) + 1);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A view in a host window, as the program makes it, with a file chooser that
// answers from a queue (an empty answer is a cancel).
class ViewHost {
 public:
  // adjust changes the view's options before it is made.
  explicit ViewHost(const std::function<void(PlayerScreenView::Options&)>& adjust = {}) {
    (void)TestApp();
    WNDCLASS c;
    c.lpfnWndProc = HostProcedure;
    c.lpszClassName = u"PlayerViewTestHost";
    RegisterClass(c);
    const SIZE panel = PlayerScreenView::PanelSize();
    host_ = CreateWindow(u"PlayerViewTestHost", u"", WS_POPUP, 0, 0, panel.cx, panel.cy, nullptr, 0, kModuleInstance,
                         nullptr);
    PlayerScreenView::Options options;
    options.decodeThreads = 2;
    options.chooseFile = [this](HWND, const std::string&) -> std::optional<std::string> {
      ++dialogs;
      if (answers.empty()) return std::nullopt;
      std::string next = answers.front();
      answers.pop_front();
      if (next.empty()) return std::nullopt;
      return next;
    };
    options.onOpened = [this](const std::string& path) { opened.push_back(path); };
    // The still's save dialog takes the name it offers.
    options.chooseSaveFile = [](HWND, const std::string& suggested) -> std::optional<std::string> { return suggested; };
    // What the view would tell in a message box is kept: a modal box would wait for a person.
    options.tell = [this](const std::u16string& text) { told.push_back(text); };
    if (adjust) adjust(options);
    view = std::make_unique<PlayerScreenView>(options);
    view->Create(host_, 0, 0);
    view->SetControlWindow(host_);
    view->OnInitialUpdate();
    ShowWindow(host_, SW_SHOW);
    TestApp().ProcessPendingEvents();
  }
  ~ViewHost() {
    view.reset();
    DestroyWindow(host_);
  }

  HWND Window() const { return view->Window(); }
  PlayMode Mode() const { return view->Engine().GetPlayMode(); }
  const ImageButton& Button(uint32_t id) const { return *view->Buttons().Button(id); }
  bool Enabled(uint32_t id) const { return Button(id).Enabled(); }
  bool Checked(uint32_t id) const { return Button(id).Checked(); }
  int Exits() const { return static_cast<int>(GetWindowLongPtr(host_, GWLP_USERDATA)); }

  // Generous: an opening takes about a minute under ThreadSanitizer.
  bool RunUntil(const std::function<bool()>& condition, uint32_t ms = 180000) {
    return TestApp().RunUntil(condition, ms);
  }
  void Settle() {
    TestApp().RunUntil([] { return false; }, 50);
  }

  // A left click in the middle of a skin rectangle, as the pointer gives it.
  void ClickAt(const RECT& r) {
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    InjectMouseMessage(Window(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    InjectMouseMessage(Window(), WM_LBUTTONUP, x, y, 0);
    TestApp().ProcessPendingEvents();
    TestApp().ProcessPendingEvents();
  }
  void Click(uint32_t id) { ClickAt(SkinRectOf(static_cast<SkinResourceId>(id))); }
  void Key(WPARAM key, WPARAM modifiers = 0) {
    InjectKeyMessage(Window(), WM_KEYDOWN, key, modifiers);
    TestApp().ProcessPendingEvents();
    TestApp().ProcessPendingEvents();
  }

  // Opens path through "FILE OPEN" and waits for its first picture.
  bool Open(const std::string& path) {
    answers.push_back(path);
    Click(button::kFileOpen);
    return RunUntil(
        [&] { return !view->IsOpening() && Mode() == PlayMode::Pause && !opened.empty() && opened.back() == path; });
  }

  std::vector<int> Panes(int count) const {
    std::vector<int> panes;
    for (int i = 0; i < count; ++i) panes.push_back(view->Panes().SlotCamera(i));
    return panes;
  }

  std::unique_ptr<PlayerScreenView> view;
  std::deque<std::string> answers;
  std::vector<std::u16string> told;  // what the view told, in order
  std::vector<std::string> opened;
  int dialogs = 0;

 private:
  HWND host_;
};

// HOME (and so the export folder) in a scratch folder for the length of a test.
class ScratchHome {
 public:
  ScratchHome() : oldHome_(Saved("HOME")), oldConfig_(Saved("XDG_CONFIG_HOME")) {
    ::setenv("HOME", dir_.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir_.Path(".config").c_str(), 1);
  }
  ~ScratchHome() {
    Restore("HOME", oldHome_);
    Restore("XDG_CONFIG_HOME", oldConfig_);
  }
  std::string Path(const std::string& name) const { return dir_.Path(name); }

 private:
  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ScratchDir dir_;
  std::optional<std::string> oldHome_, oldConfig_;
};

// A click in the middle of skin rectangle id of a floating dialog.
inline void ClickInDialog(HWND dialog, uint32_t id) {
  const RECT r = SkinRectOf(static_cast<SkinResourceId>(id));
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  InjectMouseMessage(dialog, WM_MOUSEMOVE, x, y, 0);
  InjectMouseMessage(dialog, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  InjectMouseMessage(dialog, WM_LBUTTONUP, x, y, 0);
  TestApp().ProcessPendingEvents();
  TestApp().ProcessPendingEvents();
}

// Camera 1 alone: its pane gets its picture at the place shown, without a step.
inline void ShowCamera1Alone(ViewHost& host) {
  const uint32_t place = host.view->Engine().State().curRecord.load();
  host.Click(button::kDivision01);
  ASSERT_TRUE(
      host.RunUntil([&] { return host.view->Display().Cameras().HoldsPicture(0) && host.Mode() == PlayMode::Pause; }));
  EXPECT_EQ(host.view->Engine().State().curRecord.load(), place) << "the walk stays where it was";
}

}  // namespace varnel::test
