// The image button's states, messages, drawing and auto-repeat.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "skin/ImageButton.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Message&, const Message&) = default;
};

// A window procedure has no access to the fixture, so it writes through this pointer; it is null
// outside a running test, and messages are then dropped.
std::vector<Message>* received = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Relies on the button messages having consecutive numbers from WM_BUTTON_CLICK to
  // WM_BUTTON_PRESS; one outside that range would not be recorded.
  if (message >= WM_BUTTON_CLICK && message <= WM_BUTTON_PRESS && received)
    received->push_back({message, wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Row 0 is the normal face in reds and row 1 the checked face in greens, by state from normal to
// disabled. The eight colours differ, so one pixel tells which picture was drawn.
constexpr COLORREF kFaceColour[2][4] = {
    {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)},
    {RGB(0, 10, 0), RGB(0, 20, 0), RGB(0, 30, 0), RGB(0, 40, 0)},
};
// Blue occurs in no face colour, so this value shows that no face was painted there.
constexpr COLORREF kBackground = RGB(0, 0, 99);
constexpr uint32_t kId = 9;
constexpr RECT kRect{20, 10, 60, 30};
// kIn lies inside kRect and kOut beyond its right edge at 60, still within the owner's width of
// 200.
constexpr POINT kIn{30, 20}, kOut{100, 20};

HBITMAP Solid(COLORREF colour, int32_t w = 40, int32_t h = 20) {
  HBITMAP b = CreateCompatibleBitmap(nullptr, w, h);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP old = SelectObject(dc, b);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, RECT{0, 0, w, h}, brush);
  DeleteObject(brush);
  // The bitmap must leave this DC before it is returned, as GDI lets a bitmap be selected into one
  // DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

class ImageButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = u"ImageButtonTestOwner";
    RegisterClass(wc);
    owner = CreateWindow(u"ImageButtonTestOwner", u"", 0, 0, 0, 200, 100, nullptr, 0, kModuleInstance, nullptr);
    ASSERT_TRUE(owner);
    received = &messages;
    backBuffer = CreateCompatibleBitmap(nullptr, 200, 100);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, backBuffer);
    HBRUSH brush = CreateSolidBrush(kBackground);
    FillRect(dc, RECT{0, 0, 200, 100}, brush);
    DeleteObject(brush);
  }
  void TearDown() override {
    // The button goes while its owner window still exists, the DC before the bitmap selected into
    // it, and received last, because destroying the window can still call RecordingProc.
    button.Destroy();
    DeleteDC(dc);
    DeleteObject(backBuffer);
    DestroyWindow(owner);
    received = nullptr;
  }

  void Make(bool toggle, bool enabled = true, bool visible = true, bool disabledFace = true) {
    // Create clears the rectangle and the faces, so they have to be set after it. Calling Make
    // again readies the same button for the next case.
    button.Create(u"", kId, visible, enabled, toggle);
    button.rect = kRect;
    button.SetFace(Solid(kFaceColour[0][0]), Solid(kFaceColour[0][1]), Solid(kFaceColour[0][2]),
                   disabledFace ? Solid(kFaceColour[0][3]) : HBITMAP());
    if (toggle)
      button.SetCheckedFace(Solid(kFaceColour[1][0]), Solid(kFaceColour[1][1]), Solid(kFaceColour[1][2]),
                            Solid(kFaceColour[1][3]));
    button.owner = owner;
  }

  // Posted messages that have arrived, without the drawn notices.
  std::vector<Message> Delivered() {
    // Posted messages are recorded only once the queue is pumped. The vector is not emptied, so a
    // second call returns the earlier messages again.
    test::TestApp().ProcessPendingEvents();
    std::vector<Message> out;
    for (const Message& m : messages)
      if (m.message != WM_BUTTON_DRAWN) out.push_back(m);
    return out;
  }
  int DrawnCount() {
    test::TestApp().ProcessPendingEvents();
    int n = 0;
    for (const Message& m : messages) n += m.message == WM_BUTTON_DRAWN;
    return n;
  }
  COLORREF Shown() { return GetPixel(dc, kIn.x, kIn.y); }

  HWND owner;
  HBITMAP backBuffer;
  HDC dc;
  ImageButton button;
  std::vector<Message> messages = {};
};

enum Kind { Down, Up, Move };
// code is the mouse button that went down or up, or for Move the one being held; changed is the
// expected return value, true when the state changed.
struct Step {
  Kind kind;
  int32_t code;
  bool inside;
  bool changed;
};
// Defaults describe an enabled, visible, plain button that ends Normal without messages, so a case
// names just what differs. Designated initialisers must follow the order of the fields.
struct StateCase {
  const char* name;
  bool toggle = false;
  bool notifyOnPress = false;
  bool enabled = true;
  bool visible = true;
  std::vector<Step> steps = {};
  ButtonState endState = ButtonState::Normal;
  bool endChecked = false;
  std::vector<Message> messages = {};
};

constexpr int32_t L = kPointerLeft, R = kPointerRight, M = kPointerMiddle, N = kPointerNone;

// The low word tells whether the button is a toggle, the high word its checked value after the
// click.
Message Click(bool toggle, bool checked) { return {WM_BUTTON_CLICK, kId, MakeLParam(toggle, checked)}; }

TEST_F(ImageButtonTest, StatesAndMessagesFollowThePointer) {
  const StateCase cases[] = {
      {.name = "hover, press, release inside clicks",
       .steps = {{Move, N, true, true}, {Down, L, true, true}, {Up, L, true, true}},
       .endState = ButtonState::Hover, .messages = {Click(false, false)}},
      {.name = "press inside, release outside cancels",
       .steps = {{Down, L, true, true}, {Up, L, false, true}}, .endState = ButtonState::Normal},
      {.name = "release inside from normal only hovers",
       .steps = {{Up, L, true, true}, {Up, L, true, false}}, .endState = ButtonState::Hover},
      {.name = "release outside while normal changes nothing",
       .steps = {{Up, L, false, false}}, .endState = ButtonState::Normal},
      {.name = "second press is no change", .steps = {{Down, L, true, true}, {Down, L, true, false}},
       .endState = ButtonState::Pressed},
      {.name = "press outside from hover leaves it",
       .steps = {{Move, N, true, true}, {Down, L, false, true}}, .endState = ButtonState::Normal},
      {.name = "only the left button presses",
       .steps = {{Down, R, true, false}, {Down, M, true, false}, {Up, R, true, false}}, .endState = ButtonState::Normal},
      {.name = "held left: pressed stays pressed wherever the pointer goes",
       .steps = {{Move, L, true, true}, {Down, L, true, true}, {Move, L, false, false}, {Move, L, true, false},
                 {Up, L, true, true}},
       .endState = ButtonState::Hover, .messages = {Click(false, false)}},
      {.name = "held left: hover and normal follow the pointer",
       .steps = {{Move, L, true, true}, {Move, L, false, true}, {Move, L, false, false}},
       .endState = ButtonState::Normal},
      {.name = "moving without the left button recovers a pressed button",
       .steps = {{Down, L, true, true}, {Move, N, true, true}, {Move, R, true, false}, {Move, M, false, true}},
       .endState = ButtonState::Normal},
      {.name = "toggle: the click carries the new checked",
       .toggle = true,
       .steps = {{Down, L, true, true}, {Up, L, true, true}, {Down, L, true, true}, {Up, L, true, true}},
       .endState = ButtonState::Hover, .endChecked = false, .messages = {Click(true, true), Click(true, false)}},
      {.name = "notify on press: press message, silent release, toggle still flips",
       .toggle = true, .notifyOnPress = true,
       .steps = {{Down, L, true, true}, {Up, L, true, true}},
       .endState = ButtonState::Hover, .endChecked = true, .messages = {{WM_BUTTON_PRESS, kId, 0}}},
      {.name = "disabled ignores the pointer and keeps its state",
       .enabled = false,
       .steps = {{Move, N, true, false}, {Down, L, true, false}, {Up, L, true, false}},
       .endState = ButtonState::Disabled},
      {.name = "hidden neither changes nor draws",
       .visible = false,
       .steps = {{Move, N, true, false}, {Down, L, true, false}, {Up, L, true, false}},
       .endState = ButtonState::Normal},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Make(c.toggle, c.enabled, c.visible);
    button.notifyOnPress = c.notifyOnPress;
    // A hidden button starts from a known state, so the case can show that the pointer does not
    // alter it.
    if (!c.visible) button.state = ButtonState::Normal;
    // In the first case all three steps return true, so changes ends at 3 and three drawn notices
    // are expected beside the one click.
    int changes = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const POINT p = s.inside ? kIn : kOut;
      bool changed = s.kind == Down ? button.OnButtonDown(dc, s.code, p.x, p.y)
                     : s.kind == Up ? button.OnButtonUp(dc, s.code, p.x, p.y)
                                    : button.OnMouseMove(dc, s.code, p.x, p.y);
      EXPECT_EQ(changed, s.changed) << "step " << i;
      changes += changed;
    }
    EXPECT_EQ(button.state, c.endState);
    EXPECT_EQ(static_cast<bool>(button.checked), c.endChecked);
    EXPECT_EQ(Delivered(), c.messages);
    EXPECT_EQ(DrawnCount(), changes) << "one drawing per change";
  }
}

TEST_F(ImageButtonTest, ListVisitsEveryButtonAndIgnoresHiddenOnes) {
  Make(false);
  ImageButton hidden, other;
  // Same rectangle as button, so only its being hidden can explain why it does not react.
  hidden.Create(u"", 2, false, true, false);
  hidden.rect = kRect;
  other.Create(u"", 3, true, true, false);
  other.rect = RECT{0, 0, 200, 100};  // under the pointer as well
  ButtonList list;
  list.Append(&button);
  list.Append(&hidden);
  list.Append(&other);
  // The pointer is over two visible buttons and both must react, so the list may not stop at the
  // first hit; the result is true when a button changed.
  EXPECT_TRUE(list.ButtonDown(nullptr, L, kIn.x, kIn.y));
  EXPECT_EQ(button.state, ButtonState::Pressed);
  EXPECT_EQ(other.state, ButtonState::Pressed);
  EXPECT_EQ(hidden.state, ButtonState::Normal);
  EXPECT_FALSE(list.ButtonDown(nullptr, L, kIn.x, kIn.y));
  EXPECT_TRUE(list.MouseMove(nullptr, N, kOut.x, kOut.y));  // button leaves, other hovers
  EXPECT_EQ(button.state, ButtonState::Normal);
  EXPECT_EQ(other.state, ButtonState::Hover);
  EXPECT_EQ(DrawnCount(), 0) << "a null DC draws nothing";
}

TEST_F(ImageButtonTest, DrawPicksTheFaceAndFallsBackToNormalWhenDisabledHasNone) {
  // Only the normal face lacks its disabled bitmap; the checked face keeps one, which lets the
  // cases tell the fallback from a regular disabled picture.
  Make(true, true, true, /*disabledFace=*/false);
  struct Case { ButtonState state; bool toggle, checked; COLORREF shown; };
  const Case cases[] = {
      {ButtonState::Normal, true, false, kFaceColour[0][0]},
      {ButtonState::Hover, true, false, kFaceColour[0][1]},
      {ButtonState::Pressed, true, false, kFaceColour[0][2]},
      {ButtonState::Disabled, true, false, kFaceColour[0][0]},  // no disabled bitmap
      {ButtonState::Pressed, true, true, kFaceColour[1][2]},
      {ButtonState::Disabled, true, true, kFaceColour[1][3]},
      {ButtonState::Hover, false, true, kFaceColour[0][1]},  // checked counts only for toggles
  };
  for (const Case& c : cases) {
    button.Draw(dc, c.state, true, c.toggle, c.checked);
    EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.state) << " " << c.toggle << c.checked;
  }
  EXPECT_EQ(DrawnCount(), static_cast<int>(std::size(cases)));
  messages.clear();
  // State 4 lies past the four pictures of a face, and the next call passes false as its third
  // argument; neither may draw or post a notice.
  button.Draw(dc, static_cast<ButtonState>(4), true, false, false);
  button.Draw(dc, ButtonState::Normal, false, false, false);
  EXPECT_EQ(DrawnCount(), 0);
  // The drawn notice carries the button's rectangle.
  button.Paint(dc);
  test::TestApp().ProcessPendingEvents();
  ASSERT_EQ(messages.size(), 1u);
  // lParam is the address of the button's own rect, not a copy, so a receiver may use it only
  // while the button lives.
  EXPECT_EQ(messages[0], (Message{WM_BUTTON_DRAWN, kId, reinterpret_cast<LPARAM>(&button.rect)}));
}

TEST_F(ImageButtonTest, TransparentButtonKeepsTheBackgroundUnderItsKeyColour) {
  Make(false);
  HBITMAP keyed = Solid(RGB(255, 0, 0));
  {
    HDC k = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(k, keyed);
    SetPixel(k, 10, 10, RGB(1, 2, 3));
    SelectObject(k, old);
    DeleteDC(k);
  }
  button.SetFace(keyed, nullptr, nullptr, nullptr);
  button.transparent = 1;
  button.transparentColour = RGB(255, 0, 0);
  button.Paint(dc);
  // The face's pixel (10, 10) is not the key colour and shows at (30, 20); its neighbour is the
  // key colour, so the background shows through at (31, 20).
  EXPECT_EQ(GetPixel(dc, kRect.left + 10, kRect.top + 10), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, kRect.left + 11, kRect.top + 10), kBackground);
}

TEST_F(ImageButtonTest, CreateClearsNamesAndSetsTheState) {
  // The counter is shared by the whole process, so the test compares with its value at the start.
  const uint32_t before = ImageButton::CreationCount();
  button.Create(u"", 5, true, false, true);
  char16_t expected[32];
  const std::string text = [&] {
    char b[32];
    // An empty name is replaced by a numbered one: if 41 buttons were created before, this one is
    // ImageButton_0042.
    std::snprintf(b, sizeof b, "ImageButton_%04u", before + 1);
    return std::string(b);
  }();
  for (size_t i = 0; i <= text.size(); ++i) expected[i] = static_cast<char16_t>(text.c_str()[i]);
  EXPECT_EQ(std::u16string(button.name), std::u16string(expected));
  EXPECT_EQ(button.state, ButtonState::Disabled);
  EXPECT_TRUE(button.toggle && button.visible && !button.enabled);
  // Fills fields with non-default values first, so that the second Create can be seen to clear
  // them.
  button.autoRepeat = 1;
  button.rect = kRect;
  button.SetFace(Solid(1), nullptr, nullptr, nullptr);
  button.Create(u"PLAY", 9, true, true, false);
  EXPECT_EQ(std::u16string(button.name), u"PLAY");
  EXPECT_EQ(button.state, ButtonState::Normal);
  EXPECT_EQ(button.autoRepeat, 0);
  EXPECT_EQ(button.rect, RECT{});
  EXPECT_FALSE(button.normalFace.bitmap[0]);
  EXPECT_EQ(ImageButton::CreationCount(), before + 2);
}

TEST_F(ImageButtonTest, EnablingPostsAndCheckingSendsARedraw) {
  Make(true);
  // Carries the addresses of the button and its rect. A sent message is in the vector without
  // pumping the queue; a posted one appears only after Delivered has pumped it.
  const Message redraw{WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(&button), reinterpret_cast<LPARAM>(&button.rect)};
  button.SetChecked(true);
  EXPECT_EQ(messages, std::vector<Message>{redraw}) << "sent: handled before SetChecked returns";
  messages.clear();
  button.SetEnabled(false, ButtonState::Disabled);
  EXPECT_TRUE(messages.empty()) << "posted";
  EXPECT_EQ(Delivered(), std::vector<Message>{redraw});
  EXPECT_EQ(button.state, ButtonState::Disabled);
  EXPECT_FALSE(button.enabled);
}

// Auto-repeat, with the timer driven by hand.
class AutoRepeatTest : public ImageButtonTest {
 protected:
  void SetUp() override {
    ImageButtonTest::SetUp();
    Make(false);
    button.autoRepeat = 1;
  }
  // Calls the timer procedure as the window timer would, so one call stands for one elapsed period
  // and the test need not wait.
  void Tick() { ImageButton::RepeatTimerProc(owner, WM_TIMER, kId, 0); }
  int Count(UINT message) {
    int n = 0;
    for (const Message& m : Delivered()) n += m.message == message;
    return n;
  }
};

TEST_F(AutoRepeatTest, ShortClickEndsOnceWithoutClicks) {
  ASSERT_TRUE(button.OnButtonDown(dc, L, kIn.x, kIn.y));
  // An interval left unset becomes 10 on the press.
  EXPECT_EQ(button.repeatInterval, 10u);
  EXPECT_EQ(ImageButton::CurrentRepeatButton(), &button);
  ASSERT_TRUE(button.OnButtonUp(dc, L, kIn.x, kIn.y));
  EXPECT_EQ(ImageButton::CurrentRepeatButton(), nullptr);
  // With auto-repeat, clicks come from timer ticks and not from the release; no tick has passed,
  // so the end message stands alone.
  EXPECT_EQ(Delivered(), (std::vector<Message>{{WM_BUTTON_REPEAT_END, kId, 0}}));
}

TEST_F(AutoRepeatTest, EachPeriodHeldClicksAndReleaseEnds) {
  button.repeatInterval = 500;
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  Tick();
  Tick();
  Tick();
  button.OnButtonUp(dc, L, kIn.x, kIn.y);
  Tick();  // a late tick after the release does nothing
  // Three ticks while held give three clicks; the release adds the end message, and the fourth
  // tick finds no repeating button.
  EXPECT_EQ(Delivered(), (std::vector<Message>{Click(false, false), Click(false, false), Click(false, false),
                                               {WM_BUTTON_REPEAT_END, kId, 0}}));
  EXPECT_EQ(button.repeatInterval, 500u);
}

TEST_F(AutoRepeatTest, DraggingOutStopsRepeatingAndEndsOnEveryMoveOutside) {
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  Tick();
  EXPECT_FALSE(button.OnMouseMove(dc, L, kOut.x, kOut.y));
  EXPECT_FALSE(button.OnMouseMove(dc, L, kOut.x + 1, kOut.y));
  EXPECT_EQ(button.state, ButtonState::Pressed) << "still shows pressed";
  Tick();  // stopped: no click
  EXPECT_FALSE(button.OnMouseMove(dc, L, kIn.x, kIn.y));
  EXPECT_TRUE(button.OnButtonUp(dc, L, kIn.x, kIn.y));
  const Message end{WM_BUTTON_REPEAT_END, kId, 0};
  // The tick gives the click; the two moves outside and the release give one end message each.
  // Moving back in does not restart the repetition.
  EXPECT_EQ(Delivered(), (std::vector<Message>{Click(false, false), end, end, end}));
}

TEST_F(AutoRepeatTest, ReleasingTheMouseWithoutTheLeftButtonStillStopsTheTimer) {
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  // The call returns false because the right button changes no state, yet it ends the repetition.
  EXPECT_FALSE(button.OnButtonUp(dc, R, kIn.x, kIn.y));
  EXPECT_EQ(ImageButton::CurrentRepeatButton(), nullptr);
  EXPECT_EQ(button.state, ButtonState::Pressed);
}

TEST_F(AutoRepeatTest, DestroyingAHeldButtonStopsItsRepetition) {
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  button.Destroy();
  // The static record of the repeating button has to be cleared, or the next tick would use a
  // destroyed button.
  EXPECT_EQ(ImageButton::CurrentRepeatButton(), nullptr);
  Tick();
  EXPECT_EQ(Count(WM_BUTTON_CLICK), 0);
}

TEST_F(AutoRepeatTest, TheWindowTimerDrivesTheRepetition) {
  button.repeatInterval = 5;
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  int clicks = 0;
  EXPECT_TRUE(test::TestApp().RunUntil([&] {
    // The condition runs repeatedly, so the messages are cleared after counting; otherwise a click
    // would be counted again at the next check.
    for (const Message& m : messages) clicks += m.message == WM_BUTTON_CLICK;
    messages.clear();
    return clicks >= 2;
  }, 5000));
  button.OnButtonUp(dc, L, kIn.x, kIn.y);
}

}  // namespace
}  // namespace varnel
