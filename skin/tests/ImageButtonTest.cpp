// The image button's states, messages, drawing and auto-repeat.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "skin/ButtonSet.h"
#include "skin/ImageButton.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// The defaulted comparison covers all three fields, so the tests can compare whole message lists,
// order included.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Message&, const Message&) = default;
};

// Points at the running test's list. It is null until SetUp has made the owner window and again
// after TearDown, and then nothing is recorded.
std::vector<Message>* received = nullptr;
ImageButton* timed = nullptr;  // the button the owner hands its timers to, as its owners do

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Sent and posted notices both pass through here. The test on the range keeps the window's other
  // traffic out of the list.
  if (message >= WM_BUTTON_CLICK && message <= WM_BUTTON_PRESS && received)
    received->push_back({message, wParam, lParam});
  // The repeat timer carries the button's id as its timer id, so a WM_TIMER with wParam 9 reaches
  // the button under test. The button does not receive timers by itself; its owner has to pass
  // them on.
  if (message == WM_TIMER && timed && wParam == timed->Id()) timed->OnRepeatTimer();
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The first index is the checked state and the second the button state, in the order normal,
// hover, pressed, disabled. No two colours are equal, so a single pixel tells which face was
// drawn.
constexpr COLORREF kFaceColour[2][4] = {
    {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)},
    {RGB(0, 10, 0), RGB(0, 20, 0), RGB(0, 30, 0), RGB(0, 40, 0)},
};
constexpr COLORREF kBackground = RGB(0, 0, 99);
constexpr uint32_t kId = 9;
// The rectangle is 40 by 20, the default size of Solid, so a face fills it. kOut lies on the same
// row as kIn but right of the edge at 60.
constexpr RECT kRect{20, 10, 60, 30};
constexpr POINT kIn{30, 20}, kOut{100, 20};

OwnedBitmap Solid(COLORREF colour, int32_t w = 40, int32_t h = 20) {
  HBITMAP b = CreateCompatibleBitmap(nullptr, w, h);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP old = SelectObject(dc, b);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, RECT{0, 0, w, h}, brush);
  DeleteObject(brush);
  // The bitmap is taken out of the DC before its ownership passes on, so that it can later be
  // selected elsewhere or deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return OwnedBitmap(b);
}

// States left out become empty bitmaps, which is how a test makes a button without a hover,
// pressed or disabled picture.
ButtonFace Face(OwnedBitmap normal, OwnedBitmap hover = {}, OwnedBitmap pressed = {}, OwnedBitmap disabled = {}) {
  return {std::move(normal), std::move(hover), std::move(pressed), std::move(disabled)};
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
    timed = &button;
    backBuffer = CreateCompatibleBitmap(nullptr, 200, 100);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, backBuffer);
    // The back buffer starts in one known colour, so a pixel that the button leaves alone can be
    // recognised.
    HBRUSH brush = CreateSolidBrush(kBackground);
    FillRect(dc, RECT{0, 0, 200, 100}, brush);
    DeleteObject(brush);
  }
  void TearDown() override {
    // The button is destroyed while its owner window still exists, which also ends a repetition
    // that a test left running. The DC goes before the bitmap selected into it.
    button.Destroy();
    DeleteDC(dc);
    DeleteObject(backBuffer);
    DestroyWindow(owner);
    received = nullptr;
    timed = nullptr;
  }

  void Make(bool toggle, bool enabled = true, bool visible = true, bool disabledFace = true) {
    // Create has to come first: it clears the rectangle, the faces and auto-repeat, so anything
    // set earlier would be lost. This reset also lets a loop call Make again on the same button.
    button.Create(u"", kId, visible, enabled, toggle);
    button.SetRect(kRect);
    button.SetFace(Face(Solid(kFaceColour[0][0]), Solid(kFaceColour[0][1]), Solid(kFaceColour[0][2]),
                        disabledFace ? Solid(kFaceColour[0][3]) : OwnedBitmap()));
    if (toggle)
      button.SetCheckedFace(
          Face(Solid(kFaceColour[1][0]), Solid(kFaceColour[1][1]), Solid(kFaceColour[1][2]), Solid(kFaceColour[1][3])));
    button.SetOwner(owner);
  }

  // Posted messages that have arrived, without the drawn notices.
  std::vector<Message> Delivered() {
    // Posted messages reach the list only when the queue is pumped. The list is not emptied here,
    // so each call returns everything since the last clear.
    test::TestApp().ProcessPendingEvents();
    std::vector<Message> out;
    for (const Message& m : messages)
      if (m.message != WM_BUTTON_DRAWN) out.push_back(m);
    return out;
  }
  int DrawnCount() {
    // Pumps the queue first, so that drawn notices still waiting in it are counted.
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
// One pointer event. changed is the value that the button's handler must return for it.
struct Step {
  Kind kind;
  int32_t code;
  bool inside;
  bool changed;
};
// The defaults describe an enabled, visible push button that ends up normal and unchecked with no
// messages, so a case names only what differs.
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

// For Down and Up the code is the mouse button that went down or up; for Move it is the one held
// during the move, with N for none.
constexpr int32_t L = kPointerLeft, R = kPointerRight, M = kPointerMiddle, N = kPointerNone;

// The toggle flag and the checked state are packed into lParam, checked being the value after the
// click. A push button sends false for both.
Message Click(bool toggle, bool checked) { return {WM_BUTTON_CLICK, kId, MakeLParam(toggle, checked)}; }

TEST_F(ImageButtonTest, StatesAndMessagesFollowThePointer) {
  // A click needs a press and a release inside; a release over a button that was not pressed only
  // makes it hover. While the left button is held, a pressed button stays pressed: in the held
  // left case the moves out and back return false and the final release still clicks. A move
  // without the left button means that the release was missed: the pressed button turns to hover
  // inside, a second such move with the right button changes nothing, and a move outside makes it
  // normal, all without a click.
  const StateCase cases[] = {
      {.name = "hover, press, release inside clicks",
       .steps = {{Move, N, true, true}, {Down, L, true, true}, {Up, L, true, true}},
       .endState = ButtonState::Hover,
       .messages = {Click(false, false)}},
      {.name = "press inside, release outside cancels",
       .steps = {{Down, L, true, true}, {Up, L, false, true}},
       .endState = ButtonState::Normal},
      {.name = "release inside from normal only hovers",
       .steps = {{Up, L, true, true}, {Up, L, true, false}},
       .endState = ButtonState::Hover},
      {.name = "release outside while normal changes nothing",
       .steps = {{Up, L, false, false}},
       .endState = ButtonState::Normal},
      {.name = "second press is no change",
       .steps = {{Down, L, true, true}, {Down, L, true, false}},
       .endState = ButtonState::Pressed},
      {.name = "press outside from hover leaves it",
       .steps = {{Move, N, true, true}, {Down, L, false, true}},
       .endState = ButtonState::Normal},
      {.name = "only the left button presses",
       .steps = {{Down, R, true, false}, {Down, M, true, false}, {Up, R, true, false}},
       .endState = ButtonState::Normal},
      {.name = "held left: pressed stays pressed wherever the pointer goes",
       .steps = {{Move, L, true, true},
                 {Down, L, true, true},
                 {Move, L, false, false},
                 {Move, L, true, false},
                 {Up, L, true, true}},
       .endState = ButtonState::Hover,
       .messages = {Click(false, false)}},
      {.name = "held left: hover and normal follow the pointer",
       .steps = {{Move, L, true, true}, {Move, L, false, true}, {Move, L, false, false}},
       .endState = ButtonState::Normal},
      {.name = "moving without the left button recovers a pressed button",
       .steps = {{Down, L, true, true}, {Move, N, true, true}, {Move, R, true, false}, {Move, M, false, true}},
       .endState = ButtonState::Normal},
      {.name = "toggle: the click carries the new checked",
       .toggle = true,
       .steps = {{Down, L, true, true}, {Up, L, true, true}, {Down, L, true, true}, {Up, L, true, true}},
       .endState = ButtonState::Hover,
       .endChecked = false,
       .messages = {Click(true, true), Click(true, false)}},
      {.name = "notify on press: press message, silent release, toggle still flips",
       .toggle = true,
       .notifyOnPress = true,
       .steps = {{Down, L, true, true}, {Up, L, true, true}},
       .endState = ButtonState::Hover,
       .endChecked = true,
       .messages = {{WM_BUTTON_PRESS, kId, 0}}},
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
    // Each case starts with an empty list and a button made afresh. The counts at the end of a
    // case pump the queue, so no posted message spills over into the next case.
    messages.clear();
    Make(c.toggle, c.enabled, c.visible);
    button.SetNotifyOnPress(c.notifyOnPress);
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
    EXPECT_EQ(button.State(), c.endState);
    EXPECT_EQ(button.Checked(), c.endChecked);
    EXPECT_EQ(Delivered(), c.messages);
    // Each handler call that returns true must draw once, and one that returns false must not draw
    // at all.
    EXPECT_EQ(DrawnCount(), changes) << "one drawing per change";
  }
}

TEST_F(ImageButtonTest, ListVisitsEveryButtonAndIgnoresHiddenOnes) {
  // This button has the same id as the first one of the set but does not belong to it, so Holds
  // must compare objects and not ids.
  Make(false);
  ButtonSet list;
  ImageButton& first = list.Create(u"", kId, true, true, false);
  first.SetRect(kRect);
  ImageButton& hidden = list.Create(u"", 2, false, true, false);
  hidden.SetRect(kRect);
  ImageButton& other = list.Create(u"", 3, true, true, false);
  other.SetRect(RECT{0, 0, 200, 100});  // under the pointer as well
  // The point (30, 20) lies in both visible rectangles, and both buttons take the press: the set
  // does not stop at the first hit. The result is true if a button changed, so the same press
  // repeated below gives false.
  EXPECT_TRUE(list.ButtonDown(nullptr, L, kIn.x, kIn.y));
  EXPECT_EQ(first.State(), ButtonState::Pressed);
  EXPECT_EQ(other.State(), ButtonState::Pressed);
  EXPECT_EQ(hidden.State(), ButtonState::Normal);
  EXPECT_FALSE(list.ButtonDown(nullptr, L, kIn.x, kIn.y));
  // The point (100, 20) is outside the first rectangle but inside the other. With no mouse button
  // held, neither stays pressed.
  EXPECT_TRUE(list.MouseMove(nullptr, N, kOut.x, kOut.y));  // first leaves, other hovers
  EXPECT_EQ(first.State(), ButtonState::Normal);
  EXPECT_EQ(other.State(), ButtonState::Hover);
  EXPECT_EQ(list.Find(3), &other);
  EXPECT_EQ(list.Find(4), nullptr);
  EXPECT_TRUE(list.Holds(&hidden));
  EXPECT_FALSE(list.Holds(&button));
  EXPECT_FALSE(list.OnTimer(4)) << "a timer of no button of the set is the owner's own";
  EXPECT_EQ(DrawnCount(), 0) << "a null DC draws nothing";
}

TEST_F(ImageButtonTest, DrawPicksTheFaceAndFallsBackToNormalWhenDisabledHasNone) {
  // Only the unchecked face lacks its disabled picture. The checked face has all four, so a
  // disabled and checked toggle shows its own picture instead of a fallback.
  Make(true, true, true, /*disabledFace=*/false);
  struct Case {
    ButtonState state;
    bool toggle, checked;
    COLORREF shown;
  };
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
    // State and flags come from the arguments and not from the button, so each face can be asked
    // for without moving the pointer. Each drawing covers the last one at the sampled pixel.
    button.Draw(dc, c.state, true, c.toggle, c.checked);
    EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.state) << " " << c.toggle << c.checked;
  }
  EXPECT_EQ(DrawnCount(), static_cast<int>(std::size(cases)));
  messages.clear();
  // A state past the four faces and a button drawn as invisible are both skipped, and no notice is
  // sent.
  button.Draw(dc, static_cast<ButtonState>(4), true, false, false);
  button.Draw(dc, ButtonState::Normal, false, false, false);
  EXPECT_EQ(DrawnCount(), 0);
  // The drawn notice carries the button's rectangle.
  button.Paint(dc);
  test::TestApp().ProcessPendingEvents();
  ASSERT_EQ(messages.size(), 1u);
  // The notice carries the address of the button's own rectangle, not a copy, so a receiver can
  // use it only while the button exists.
  EXPECT_EQ(messages[0], (Message{WM_BUTTON_DRAWN, kId, reinterpret_cast<LPARAM>(&button.Rect())}));
}

TEST_F(ImageButtonTest, TransparentButtonKeepsTheBackgroundUnderItsKeyColour) {
  Make(false);
  // The picture is all key colour except for one pixel at (10, 10), which is the only one that may
  // reach the back buffer.
  OwnedBitmap keyed = Solid(RGB(255, 0, 0));
  {
    HDC k = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(k, keyed.Get());
    SetPixel(k, 10, 10, RGB(1, 2, 3));
    // GDI lets a bitmap be selected into only one DC at a time, so it is released here before the
    // button takes it over for drawing.
    SelectObject(k, old);
    DeleteDC(k);
  }
  button.SetFace(Face(std::move(keyed)));
  button.SetTransparent(RGB(255, 0, 0));
  button.Paint(dc);
  // With the rectangle at (20, 10), the picture's pixel (10, 10) lands on (30, 20). Its neighbour
  // to the right has the key colour and leaves the background standing.
  EXPECT_EQ(GetPixel(dc, kRect.left + 10, kRect.top + 10), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, kRect.left + 11, kRect.top + 10), kBackground);
}

TEST_F(ImageButtonTest, CreateClearsNamesAndSetsTheState) {
  // Nameless buttons are numbered by the set that made them, not by the process.
  for (int set = 0; set < 2; ++set) {
    ButtonSet buttons;
    ImageButton& first = buttons.Create(u"", 5, true, false, true);
    buttons.Create(u"PLAY", 9, true, true, false);
    // A named button uses up a number too: PLAY is the second of the set, so this one is 0003. The
    // second round of the loop expects the same names, since the count starts again with each set.
    EXPECT_EQ(buttons.Create(u"", 6, true, true, false).Name(), u"ImageButton_0003");
    EXPECT_EQ(first.Name(), u"ImageButton_0001");
    EXPECT_EQ(first.State(), ButtonState::Disabled);
    EXPECT_TRUE(first.Toggle() && first.Visible() && !first.Enabled());
  }
  // These settings are there to be wiped: the Create below must drop auto-repeat, the rectangle
  // and the faces.
  button.SetAutoRepeat(true);
  button.SetRect(kRect);
  button.SetFace(Face(Solid(1)));
  button.Create(u"PLAY", 9, true, true, false);
  EXPECT_EQ(button.Name(), u"PLAY");
  EXPECT_EQ(button.State(), ButtonState::Normal);
  EXPECT_FALSE(button.AutoRepeat());
  EXPECT_EQ(button.Rect(), RECT{});
  EXPECT_FALSE(button.Face()[0]);
}

TEST_F(ImageButtonTest, EnablingPostsAndCheckingSendsARedraw) {
  Make(true);
  // A redraw request names the button by its address in wParam, unlike the click and drawn
  // notices, which carry the id.
  const Message redraw{WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(&button), reinterpret_cast<LPARAM>(&button.Rect())};
  button.SetChecked(true);
  // The list is read without pumping the queue, so only a message that was sent can be in it
  // already.
  EXPECT_EQ(messages, std::vector<Message>{redraw}) << "sent: handled before SetChecked returns";
  messages.clear();
  button.SetEnabled(false, ButtonState::Disabled);
  EXPECT_TRUE(messages.empty()) << "posted";
  // Delivered pumps the queue, and only then does the posted request arrive.
  EXPECT_EQ(Delivered(), std::vector<Message>{redraw});
  EXPECT_EQ(button.State(), ButtonState::Disabled);
  EXPECT_FALSE(button.Enabled());
}

// Auto-repeat, with the timer driven by hand.
class AutoRepeatTest : public ImageButtonTest {
 protected:
  // Auto-repeat is switched on after Make, because Create clears it.
  void SetUp() override {
    ImageButtonTest::SetUp();
    Make(false);
    button.SetAutoRepeat(true);
  }
  // The owner's timer of the button's id, as the window would deliver it.
  void Tick() { SendMessage(owner, WM_TIMER, kId, 0); }
  // Goes through Delivered, so messages still in the queue are counted too.
  int Count(UINT message) {
    int n = 0;
    for (const Message& m : Delivered()) n += m.message == message;
    return n;
  }
};

// With auto-repeat the release posts the end notice instead of a click, so a press shorter than
// one period gives no click at all. The interval is 10 when none is given.
TEST_F(AutoRepeatTest, ShortClickEndsOnceWithoutClicks) {
  ASSERT_TRUE(button.OnButtonDown(dc, L, kIn.x, kIn.y));
  EXPECT_EQ(button.RepeatInterval(), 10u);
  EXPECT_TRUE(button.Repeating());
  ASSERT_TRUE(button.OnButtonUp(dc, L, kIn.x, kIn.y));
  EXPECT_FALSE(button.Repeating());
  EXPECT_EQ(Delivered(), (std::vector<Message>{{WM_BUTTON_REPEAT_END, kId, 0}}));
}

TEST_F(AutoRepeatTest, EachPeriodHeldClicksAndReleaseEnds) {
  button.SetAutoRepeat(true, 500);
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  // The queue is not pumped before the release, so the three clicks come from these three ticks
  // and not from the window's timer.
  Tick();
  Tick();
  Tick();
  button.OnButtonUp(dc, L, kIn.x, kIn.y);
  Tick();  // a late tick after the release does nothing
  EXPECT_EQ(Delivered(),
            (std::vector<Message>{
                Click(false, false), Click(false, false), Click(false, false), {WM_BUTTON_REPEAT_END, kId, 0}}));
  EXPECT_EQ(button.RepeatInterval(), 500u);
}

// The moves return false because the button stays pressed, yet each one outside posts an end
// notice. Two moves outside and the release make three, although the repetition had stopped at the
// first. The move back inside posts nothing.
TEST_F(AutoRepeatTest, DraggingOutStopsRepeatingAndEndsOnEveryMoveOutside) {
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  Tick();
  EXPECT_FALSE(button.OnMouseMove(dc, L, kOut.x, kOut.y));
  EXPECT_FALSE(button.OnMouseMove(dc, L, kOut.x + 1, kOut.y));
  EXPECT_EQ(button.State(), ButtonState::Pressed) << "still shows pressed";
  Tick();  // stopped: no click
  EXPECT_FALSE(button.OnMouseMove(dc, L, kIn.x, kIn.y));
  EXPECT_TRUE(button.OnButtonUp(dc, L, kIn.x, kIn.y));
  const Message end{WM_BUTTON_REPEAT_END, kId, 0};
  EXPECT_EQ(Delivered(), (std::vector<Message>{Click(false, false), end, end, end}));
}

TEST_F(AutoRepeatTest, ReleasingTheMouseWithoutTheLeftButtonStillStopsTheTimer) {
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  // Releasing the right button does not count as a release of the button, so the state stays
  // pressed and nothing changes, but the repetition still ends.
  EXPECT_FALSE(button.OnButtonUp(dc, R, kIn.x, kIn.y));
  EXPECT_FALSE(button.Repeating());
  EXPECT_EQ(button.State(), ButtonState::Pressed);
}

TEST_F(AutoRepeatTest, DestroyingAHeldButtonStopsItsRepetition) {
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  // TearDown calls Destroy again, so a second call has to be harmless.
  button.Destroy();
  EXPECT_FALSE(button.Repeating());
  Tick();
  EXPECT_EQ(Count(WM_BUTTON_CLICK), 0);
}

TEST_F(AutoRepeatTest, TheWindowTimerDrivesTheRepetition) {
  button.SetAutoRepeat(true, 5);
  button.OnButtonDown(dc, L, kIn.x, kIn.y);
  int clicks = 0;
  EXPECT_TRUE(test::TestApp().RunUntil(
      [&] {
        // The condition runs many times, so it adds up the clicks and empties the list; otherwise
        // one click would be counted again on each run. Waiting for two shows that the timer
        // repeats and does not fire just once.
        for (const Message& m : messages) clicks += m.message == WM_BUTTON_CLICK;
        messages.clear();
        return clicks >= 2;
      },
      5000));
  button.OnButtonUp(dc, L, kIn.x, kIn.y);
}

}  // namespace
}  // namespace varnel
