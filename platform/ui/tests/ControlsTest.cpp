// The standard controls and dialog templates as a dialog's owner uses them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

using test::TestApp;

// Each id ties a template row to its lookups: the tests find a control by it with GetDlgItem, and
// it comes back as the low word of WM_COMMAND.
constexpr uint32_t kCheck = 10, kRadio1 = 11, kRadio2 = 12, kList = 13, kLabel = 14, kEdit = 15, kSlider = 16;
// Listed out of order, so the sequence Apple, banana, fig, pear that a test expects can only come
// from the list's own sorting.
constexpr std::array<std::u16string_view, 4> kEntries = {u"pear", u"Apple", u"fig", u"banana"};
// clang-format off
const DialogItemTemplate kItems[] = {
    {kButtonClass, u"Check", kCheck, BS_AUTOCHECKBOX | BS_NOTIFY | WS_VISIBLE | WS_TABSTOP, {10, 10, 110, 30}},
    {kButtonClass, u"One", kRadio1, BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, {10, 40, 110, 60}},
    {kButtonClass, u"Two", kRadio2, BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP, {10, 70, 110, 90}},
    {kComboBoxClass, u"", kList, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, {120, 10, 220, 32},
     kEntries},
    {kStaticClass, u"Label", kLabel, SS_CENTER | SS_CENTERIMAGE | WS_VISIBLE, {120, 40, 220, 70}},
    {kEditClass, u"10:00:00", kEdit, WS_VISIBLE | WS_TABSTOP, {120, 72, 180, 94}},
    {kButtonClass, u"OK", IDOK, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, {182, 72, 230, 94}},
    {kTrackbarClass, u"", kSlider, WS_VISIBLE | WS_TABSTOP, {10, 100, 230, 124}},
};
// clang-format on

// What the dialog procedure saw.
struct Seen {
  // Kept in order of arrival and compared whole, so an extra or missing notification fails a test
  // just as a wrong one does.
  std::vector<std::pair<uint32_t, uint16_t>> commands;  // id, code
  // The position is read while the message is being handled, which keeps the steps in between as
  // well as the final one.
  std::vector<std::pair<uint32_t, int>> scrolls;        // id, position then
  int initDialogs = 0;
  LPARAM initParam = 0;
  // Borrowed from the fixture's brush_, which owns it and must outlive the dialog that paints with
  // it.
  HBRUSH labelBrush;
};
// Procedure is a plain function without a context argument, so it reaches the running test's
// record through this pointer. It is set only between SetUp and TearDown.
Seen* seen = nullptr;

// Records what arrives and answers nonzero for what it handled; 0 leaves a message to the dialog's
// default handling. WM_CLOSE takes that default path and comes back as an IDCANCEL command.
intptr_t Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ++seen->initDialogs;
      seen->initParam = lParam;
      return 1;
    case WM_COMMAND: seen->commands.push_back({LoWord(wParam), HiWord(wParam)}); return 1;
    case WM_HSCROLL: {
      // For a trackbar lParam carries the control's handle, so the position can be asked of the
      // slider itself instead of being unpacked from wParam.
      const HWND slider = HWND::FromRaw(static_cast<uintptr_t>(lParam));
      seen->scrolls.push_back({GetDlgCtrlID(slider), static_cast<int>(SendMessage(slider, TBM_GETPOS, 0, 0))});
      return 1;
    }
    case WM_CTLCOLORSTATIC:
      // lParam names the control about to be drawn. Answering 0 for the others leaves them their
      // default colours, so only kLabel turns yellow on blue.
      if (HWND::FromRaw(static_cast<uintptr_t>(lParam)) != GetDlgItem(hwnd, kLabel)) return 0;
      SetTextColor(HDC::FromRaw(wParam), RGB(255, 255, 0));
      // The returned brush fills the label's background, while the text colour set above stays in
      // the DC that the label draws with.
      return static_cast<intptr_t>(seen->labelBrush.Raw());
    default: return 0;
  }
}

// Gives each test a fresh, visible dialog built from kItems and an empty record. Tests act through
// ClickAt, Send or injected keys, then compare the controls' state with seen_.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)TestApp();
    // Procedure dereferences seen without a null check, so the pointer and the brush must be in
    // place before the dialog is created and its first messages arrive.
    seen = &seen_;
    seen_.labelBrush = brush_.Get();
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.width = 240;
    t.height = 130;
    t.items = kItems;
    dialog_ = CreateDialogIndirectParam(kModuleInstance, t, nullptr, Procedure, 77);
    ASSERT_TRUE(dialog_);
    TestApp().ProcessPendingEvents();
  }
  void TearDown() override {
    // The dialog goes first, because messages sent during its destruction may still reach
    // Procedure, which needs seen to be set.
    DestroyWindow(dialog_);
    seen = nullptr;
  }
  // Presses and releases the left button at the middle of a rectangle in dialog coordinates: {10,
  // 10, 110, 30} gives (60, 20). The messages go to the dialog, so the click has to find its
  // control by position.
  void ClickAt(const RECT& r) {
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    InjectMouseMessage(dialog_, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    InjectMouseMessage(dialog_, WM_LBUTTONUP, x, y, 0);
  }
  LRESULT Send(uint32_t id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessage(dialog_, id, message, w, l);
  }

  Seen seen_;
  // Members are destroyed after TearDown has run, so the brush is still there when the dialog
  // goes.
  OwnedBrush brush_{CreateSolidBrush(RGB(0, 0, 128))};
  HWND dialog_;
};

TEST_F(ControlsTest, TemplateMakesEveryControlWithTheFormFontThenInitialises) {
  EXPECT_EQ(seen_.initDialogs, 1);
  EXPECT_EQ(seen_.initParam, 77);
  const auto font = SendMessage(dialog_, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  for (const DialogItemTemplate& item : kItems) {
    HWND control = GetDlgItem(dialog_, item.id);
    ASSERT_TRUE(control) << item.id;
    // Compares handles, not just looks: each control must report the very font that the dialog
    // reports.
    EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), font) << item.id;
    EXPECT_EQ(GetDlgCtrlID(control), item.id);
  }
  EXPECT_EQ(ResolvedFontFamily(HFONT::FromRaw(static_cast<uintptr_t>(font))).empty(), false);
}

TEST_F(ControlsTest, ClicksCheckAndNotifyButProgramChangesDoNot) {
  ClickAt(kItems[0].rect);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), BST_CHECKED);
  ClickAt(kItems[1].rect);
  ClickAt(kItems[2].rect);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kRadio1), BST_UNCHECKED) << "a click on a radio clears the others";
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kRadio2), BST_CHECKED);
  const std::vector<std::pair<uint32_t, uint16_t>> clicks = {
      {kCheck, BN_CLICKED}, {kRadio1, BN_CLICKED}, {kRadio2, BN_CLICKED}};
  // The check box has BS_NOTIFY, so this exact comparison also shows that the clicks brought no
  // other notification codes along.
  EXPECT_EQ(seen_.commands, clicks);

  CheckDlgButton(dialog_, kRadio1, BST_CHECKED);
  CheckDlgButton(dialog_, kCheck, BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kRadio1), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kRadio2), BST_CHECKED) << "the program's own check leaves the group alone";
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), BST_UNCHECKED);
  EXPECT_EQ(seen_.commands, clicks) << "no notification for the program's own changes";

  EnableWindow(GetDlgItem(dialog_, kCheck), false);
  // The box was unchecked by the program above, so a click that got through would show as
  // BST_CHECKED.
  ClickAt(kItems[0].rect);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), BST_UNCHECKED) << "a disabled control takes no click";
}

TEST_F(ControlsTest, ListKeepsItsEntriesSortedAndReportsTheUsersChoice) {
  EXPECT_EQ(Send(kList, CB_GETCOUNT), 4);
  EXPECT_EQ(Send(kList, CB_GETCURSEL), CB_ERR) << "nothing chosen until someone chooses";
  std::vector<std::u16string> order;
  for (int i = 0; i < 4; ++i) {
    // Sized by the length without a terminator. A null written after the text falls on the one
    // that the string already keeps past its last character.
    std::u16string text(static_cast<size_t>(Send(kList, CB_GETLBTEXTLEN, i)), u'\0');
    Send(kList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    order.push_back(text);
  }
  EXPECT_EQ(order, (std::vector<std::u16string>{u"Apple", u"banana", u"fig", u"pear"}));
  EXPECT_EQ(Send(kList, CB_SETCURSEL, 2), 2);
  // "cherry" sorts between "banana" (1) and "fig" (2), so it is inserted at 2 and the chosen "fig"
  // moves from 2 to 3.
  EXPECT_EQ(Send(kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"cherry")), 2);
  EXPECT_EQ(Send(kList, CB_GETCURSEL), 3) << "the chosen entry stays chosen as others come";
  // Five entries now have the indexes 0 to 4, so 9 is refused.
  EXPECT_EQ(Send(kList, CB_SETCURSEL, 9), CB_ERR);
  EXPECT_TRUE(seen_.commands.empty()) << "CB_SETCURSEL does not notify";
}

TEST_F(ControlsTest, TrackbarTellsTheUsersMovesButNotTheProgramsOwn) {
  // The range has to be set before the positions, because TBM_SETPOS is limited to the range in
  // force.
  Send(kSlider, TBM_SETRANGEMIN, 0, -10);
  Send(kSlider, TBM_SETRANGEMAX, 0, 10);
  Send(kSlider, TBM_SETPOS, 1, 4);
  EXPECT_EQ(Send(kSlider, TBM_GETPOS), 4);
  Send(kSlider, TBM_SETPOS, 1, 99);
  EXPECT_EQ(Send(kSlider, TBM_GETPOS), 10) << "a position beyond the range is its end";
  EXPECT_TRUE(seen_.scrolls.empty()) << "TBM_SETPOS does not notify";
  // Clicks on the track left of the thumb move it a page (10) at a time;
  // negative positions come through whole, the parent reads TBM_GETPOS.
  const RECT leftEnd{12, 100, 16, 124};
  // The thumb stands at 10 after the limit above, so the two clicks take it to 0 and then to -10,
  // with one WM_HSCROLL each.
  ClickAt(leftEnd);
  ClickAt(leftEnd);
  EXPECT_EQ(seen_.scrolls, (std::vector<std::pair<uint32_t, int>>{{kSlider, 0}, {kSlider, -10}}));
  EXPECT_EQ(Send(kSlider, TBM_GETPOS), -10);
}

TEST_F(ControlsTest, DialogKeysReachTheProcedureAsCommandsAndTabMovesTheFocus) {
  SetFocus(GetDlgItem(dialog_, kCheck));
  // The focus is on a check box, yet Return arrives as IDOK and leaves the box alone. Escape and
  // WM_CLOSE both arrive as IDCANCEL.
  InjectKeyMessage(dialog_, WM_KEYDOWN, VK_RETURN, 0);
  InjectKeyMessage(dialog_, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessage(dialog_, WM_CLOSE, 0, 0);
  const std::vector<std::pair<uint32_t, uint16_t>> expected = {{IDOK, 0}, {IDCANCEL, 0}, {IDCANCEL, 0}};
  EXPECT_EQ(seen_.commands, expected);
  EXPECT_TRUE(IsWindow(dialog_)) << "closing asks the procedure; it decides";

  // Tab follows the order of kItems, from kCheck to kRadio1; with MK_SHIFT it goes back.
  InjectKeyMessage(dialog_, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kRadio1));
  InjectKeyMessage(dialog_, WM_KEYDOWN, VK_TAB, MK_SHIFT);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kCheck));
  EnableWindow(GetDlgItem(dialog_, kRadio1), false);
  InjectKeyMessage(dialog_, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kRadio2)) << "a disabled control is passed over";
}

TEST_F(ControlsTest, EditHoldsWhatIsTypedAndReturnOrThePushButtonReachTheDialog) {
  HWND edit = GetDlgItem(dialog_, kEdit);
  EXPECT_EQ(GetWindowText(edit), u"10:00:00") << "the template's text";
  SetFocus(edit);
  // From 0 to -1 selects the whole text; without it the typed time would be inserted beside
  // 10:00:00.
  Send(kEdit, EM_SETSEL, 0, -1);
  InjectTypedText(edit, u"14:32:05");
  EXPECT_EQ(GetDlgItemText(dialog_, kEdit), u"14:32:05") << "typing replaces the selected text";
  InjectTypedText(edit, u"\r");
  SetDlgItemText(dialog_, kEdit, u"09:00:00");
  EXPECT_EQ(GetWindowText(edit), u"09:00:00");
  InjectTypedText(edit, u"\x1b");
  // Index 6 is the OK button, so this line depends on the order of kItems.
  ClickAt(kItems[6].rect);
  const std::vector<std::pair<uint32_t, uint16_t>> expected = {{IDOK, 0}, {IDCANCEL, 0}, {IDOK, BN_CLICKED}};
  EXPECT_EQ(seen_.commands, expected) << "Return and Escape in the line go on to the dialog; the button clicks";
}

TEST_F(ControlsTest, StaticFillsWithTheParentsBrushAndDrawsInItsColour) {
  HWND label = GetDlgItem(dialog_, kLabel);
  ASSERT_TRUE(TestApp().RunUntil(
      [&] {
        // Pixel (1, 1) lies in the corner, clear of the centred text, so it shows the brush as
        // soon as the label has been painted.
        WindowDc dc(label);
        return GetPixel(dc, 1, 1) == RGB(0, 0, 128);
      },
      2000));
  WindowDc dc(label);
  int text = 0;
  // The label's rectangle {120, 40, 220, 70} makes it 100 wide and 30 high, the area scanned here.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      const COLORREF p = GetPixel(dc, x, y);
      // Counts pixels that are more than half text colour, so smoothed edges between yellow and
      // dark blue do not upset the test.
      if (GetRValue(p) > 128 && GetGValue(p) > 128 && GetBValue(p) < 128) ++text;
    }
  EXPECT_GT(text, 10) << "yellow text";
  // A new text is drawn again; only the invalidated part of a window is repainted.
  SetWindowText(label, u"");
  ASSERT_TRUE(TestApp().RunUntil(
      [&] {
        WindowDc again(label);
        // A single pixel left from the old text keeps the condition false until the time runs out.
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 100; ++x)
            if (GetPixel(again, x, y) != RGB(0, 0, 128)) return false;
        return true;
      },
      2000));
}

TEST(Paint, BeginPaintGivesTheInvalidatedRectangleOnce) {
  (void)TestApp();
  // Static because a lambda used as a window procedure cannot capture, though it may name a static
  // variable.
  static std::vector<RECT> painted;
  WNDCLASS c;
  c.lpszClassName = u"PaintRectWindow";
  c.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT first, second;
    BeginPaint(hwnd, &first);
    EndPaint(hwnd, &first);
    BeginPaint(hwnd, &second);  // a subclassed control passing the paint on
    EndPaint(hwnd, &second);
    painted.push_back(first.rcPaint);
    painted.push_back(second.rcPaint);
    return 0;
  };
  RegisterClass(c);
  HWND hwnd =
      CreateWindow(u"PaintRectWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, 0, kModuleInstance, nullptr);
  TestApp().ProcessPendingEvents();
  // Drops the rectangles recorded when the window was first shown; only the two invalidations
  // below should count.
  painted.clear();
  const RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(hwnd, &a, false);
  InvalidateRect(hwnd, &b, false);
  ASSERT_TRUE(TestApp().RunUntil([] { return !painted.empty(); }, 2000));
  // One WM_PAINT adds two entries, so a size of 2 also shows that both invalidations were served
  // by a single paint.
  ASSERT_EQ(painted.size(), 2u);
  // The bounding box takes left 10 and bottom 20 from a, top 5 and right 60 from b.
  EXPECT_EQ(painted[0], (RECT{10, 5, 60, 20})) << "both rectangles, and no more";
  EXPECT_TRUE(IsRectEmpty(painted[1])) << "nothing is left for a second BeginPaint";
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace varnel
