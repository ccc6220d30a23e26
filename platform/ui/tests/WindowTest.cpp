/*
 * Checks the window layer through its Win32-style calls, from creation and teardown to
 * subclassing, timers, mouse capture and painting. The tests call TestApp() first, so that the one
 * Application exists before a window is made. What the recording windows receive is read from the
 * shared MessageLog, which Take() empties, so message-counting tests clear it before the part they
 * measure. Timer ticks and painting arrive through the event loop and need RunUntil; sent and
 * injected messages are checked right after the call.
 */
#include <gtest/gtest.h>

#include <thread>

#include "RecordingWindow.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// Given to CreateWindow as its last argument. WM_CREATE sets param to the object's own address,
// which proves that the pointer arrived; refusals is how many more creations are to be refused.
struct Created {
  void* param = nullptr;
  int refusals = 0;
};

LRESULT ParamProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
    auto* created = static_cast<Created*>(create->lpCreateParams);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(created));
    created->param = created;
    // By Win32 rules -1 from WM_CREATE ends the creation and CreateWindow returns no handle. With
    // refusals at 1, the first attempt is refused and leaves 0.
    if (created->refusals > 0) {
      --created->refusals;
      return -1;
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(Window, CreateWithParameterAndRefusal) {
  (void)test::TestApp();
  WNDCLASS c;
  c.lpfnWndProc = ParamProc;
  c.lpszClassName = u"ParamWindow";
  ASSERT_TRUE(RegisterClass(c));
  EXPECT_FALSE(RegisterClass(c)) << "a class registered before stays in use";

  Created refused{nullptr, 1};
  EXPECT_FALSE(CreateWindow(u"paramwindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0, kModuleInstance, &refused));
  Created created;
  HWND hwnd = CreateWindow(u"ParamWindow", u"P", WS_POPUP, 0, 0, 10, 10, nullptr, 0, kModuleInstance, &created);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(created.param, &created);
  EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), reinterpret_cast<intptr_t>(&created));
  EXPECT_EQ(static_cast<uintptr_t>(GetWindowLongPtr(hwnd, GWLP_HINSTANCE)), kModuleInstance.Raw());
  // The order matters: the class can go only after its last window, and the creation after that
  // must fail for want of a class. A class left registered would also fail the first assertion
  // when the test is repeated in one process.
  EXPECT_FALSE(UnregisterClass(u"ParamWindow", kModuleInstance)) << "a window of the class exists";
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(UnregisterClass(u"ParamWindow", kModuleInstance));
  EXPECT_FALSE(CreateWindow(u"ParamWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0, kModuleInstance, &created));
}

TEST(Window, ChildrenByIdAndDestroyOrder) {
  (void)test::TestApp();
  MessageLog::Get().Take();
  HWND parent = MakeRecordingWindow();
  HWND child = MakeRecordingWindow(parent, 203);
  HWND grandchild = MakeRecordingWindow(child, 7);
  EXPECT_EQ(GetDlgItem(parent, 203), child);
  EXPECT_FALSE(GetDlgItem(parent, 7)) << "only direct children";
  EXPECT_EQ(GetParent(grandchild), child);
  EXPECT_FALSE(CreateWindow(RecordingClass(), u"", WS_CHILD, 0, 0, 5, 5, nullptr, 0, kModuleInstance, nullptr));

  ASSERT_TRUE(DestroyWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  std::vector<std::pair<HWND, UINT>> destroys;
  for (const Logged& e : MessageLog::Get().Take())
    if (e.message == WM_DESTROY || e.message == WM_NCDESTROY) destroys.push_back({e.hwnd, e.message});
  // WM_DESTROY runs from the parent down, while the children still exist; WM_NCDESTROY runs back
  // up, so the parent's comes last.
  std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY},     {child, WM_DESTROY},
                                                 {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                 {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
  EXPECT_EQ(destroys, expected);
  EXPECT_FALSE(DestroyWindow(parent));
}

// Counts what passes through the replacement before it hands on.
WNDPROC gPrevious = nullptr;
int gSeenBySubclass = 0;
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 42) ++gSeenBySubclass;
  return CallWindowProc(gPrevious, hwnd, message, wParam, lParam + 1);
}

TEST(Window, SubclassAndRestore) {
  (void)test::TestApp();
  HWND hwnd = MakeRecordingWindow();
  gPrevious = SetWindowProc(hwnd, SubclassProc);
  EXPECT_EQ(gPrevious, &RecordingProc);
  // 43 is expected here and again after the restore, although SubclassProc hands on lParam 1
  // instead of 0. The result does not tell the two routes apart; the counter does.
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 42, 1, 0), 43);
  EXPECT_EQ(gSeenBySubclass, 1);
  EXPECT_EQ(SetWindowProc(hwnd, gPrevious), &SubclassProc);
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 42, 1, 0), 43);
  EXPECT_EQ(gSeenBySubclass, 1) << "restored: the replacement no longer sees messages";
  DestroyWindow(hwnd);
}

TEST(Window, TimersWithAndWithoutProcedure) {
  Application& app = test::TestApp();
  MessageLog::Get().Take();
  HWND hwnd = MakeRecordingWindow();
  ASSERT_EQ(SetTimer(hwnd, 2000, 5, nullptr), 2000u);
  // 2000 is the timer's id and 5 its period in milliseconds, so three ticks take about 15 ms; 5000
  // is only the limit for the wait.
  EXPECT_TRUE(app.RunUntil([&] { return MessageLog::Get().Count(hwnd, WM_TIMER) >= 3; }, 5000));
  for (const Logged& e : MessageLog::Get().Take()) {
    if (e.message == WM_TIMER) { EXPECT_EQ(e.wParam, 2000u); }
  }
  EXPECT_TRUE(KillTimer(hwnd, 2000));
  EXPECT_FALSE(KillTimer(hwnd, 2000));

  // Static, because a lambda used as a plain function pointer can capture nothing.
  static int procCalls = 0;
  static uintptr_t procId = 0;
  ASSERT_TRUE(SetTimer(hwnd, 9, 5, [](HWND, UINT message, uintptr_t id, uint32_t) {
    procId = id;
    procCalls += message == WM_TIMER;
  }));
  EXPECT_TRUE(app.RunUntil([] { return procCalls >= 2; }, 5000));
  EXPECT_EQ(procId, 9u);
  EXPECT_EQ(MessageLog::Get().Count(hwnd, WM_TIMER), 0u) << "a procedure takes the place of WM_TIMER";
  DestroyWindow(hwnd);
  EXPECT_FALSE(KillTimer(hwnd, 9)) << "the window's timers died with it";
}

TEST(Window, CaptureRoutesMouseAndReportsLoss) {
  (void)test::TestApp();
  HWND a = MakeRecordingWindow();
  HWND b = MakeRecordingWindow();
  MessageLog::Get().Take();
  EXPECT_FALSE(SetCapture(a));
  InjectMouseMessage(b, WM_MOUSEMOVE, 3, 4, MK_LBUTTON);
  EXPECT_EQ(MessageLog::Get().Count(a, WM_MOUSEMOVE), 1u);
  EXPECT_EQ(MessageLog::Get().Count(b, WM_MOUSEMOVE), 0u);
  // The loser a is told with b's handle in lParam; the release that follows tells b with 0, as no
  // window takes over.
  EXPECT_EQ(SetCapture(b), a);
  ReleaseCapture();
  EXPECT_FALSE(GetCapture());
  std::vector<std::pair<HWND, LPARAM>> changes;
  for (const Logged& e : MessageLog::Get().Take())
    if (e.message == WM_CAPTURECHANGED) changes.push_back({e.hwnd, e.lParam});
  std::vector<std::pair<HWND, LPARAM>> expected = {{a, static_cast<LPARAM>(b.Raw())}, {b, 0}};
  EXPECT_EQ(changes, expected);
  // With the capture released, the message goes to the window it names. lParam packs y above x in
  // 16-bit halves: 6 * 65536 + 5 = 393221, which the two getters take apart again.
  InjectMouseMessage(b, WM_LBUTTONDOWN, 5, 6, MK_LBUTTON);
  auto log = MessageLog::Get().Take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(GetXLParam(log[0].lParam), 5);
  EXPECT_EQ(GetYLParam(log[0].lParam), 6);
  DestroyWindow(a);
  DestroyWindow(b);
}

LRESULT BluePaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintScope paint(hwnd);
    OwnedBrush blue(CreateSolidBrush(RGB(0, 0, 255)));
    // The right and bottom edges are left out, so this covers pixels 0 to 4 both ways: (2, 2)
    // turns blue and (10, 5) keeps the background.
    FillRect(paint.Dc(), {0, 0, 5, 5}, blue.Get());
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(Window, ShowPaintsAndAnyThreadDrawsThroughItsDc) {
  Application& app = test::TestApp();
  WNDCLASS c;
  c.lpfnWndProc = BluePaintProc;
  c.hbrBackground = GetStockBrush(StockBrush::White);
  c.lpszClassName = u"BluePaint";
  RegisterClass(c);
  HWND hwnd =
      CreateWindow(u"BluePaint", u"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr, 0, kModuleInstance, nullptr);
  ASSERT_TRUE(hwnd);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  auto pixel = [&](int x, int y) {
    WindowDc dc(hwnd);
    return GetPixel(dc, x, y);
  };
  EXPECT_TRUE(app.RunUntil([&] { return pixel(2, 2) == RGB(0, 0, 255); }, 5000));
  EXPECT_EQ(pixel(10, 5), RGB(255, 255, 255)) << "erased with the class brush";

  // The DC and the brush are made and released inside the thread. The join must come before the
  // pixel is read, as it orders the drawing ahead of the read.
  std::thread engine([&] {
    WindowDc dc(hwnd);
    OwnedBrush red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(dc, {10, 0, 20, 10}, red.Get());
  });
  engine.join();
  EXPECT_EQ(pixel(15, 5), RGB(255, 0, 0));
  app.ProcessPendingEvents();
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace varnel
