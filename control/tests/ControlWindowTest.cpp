/*
 * Activates controls in place inside recording windows and checks what reaches the view, the
 * container and the browser. A test takes a control from the module's class factory, loads a
 * property bag into it, may give it a client site, and then activates it with DoVerb; the site is
 * set first, so that it is known when the control looks for a browser. Results are read from two
 * places: the fixture's ViewLog, which the fake view writes, and MessageLog, which is shared by
 * the whole process and holds what the recording windows received.
 */
#include <gtest/gtest.h>

#include "FakeContainer.h"
#include "TestBag.h"
#include "control/CVarnelApp.h"
#include "control/PresenceEvent.h"
#include "control/VarnelCtrl.h"
#include "control/VarnelIds.h"
#include "control/VarnelPropPage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/tests/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// 330 by 210 is ten more each way than the 320 by 200 that FakeView gives as its initial size.
constexpr RECT kPlace{0, 0, 330, 210};

// Controls are locals of the test bodies, so their references are dropped before TearDown destroys
// the windows that held them.
class ControlWindowTest : public ::testing::Test {
 protected:
  // The message log outlives a test, so what an earlier one left is taken out before exact counts
  // are made.
  void SetUp() override { MessageLog::Get().Take(); }
  void TearDown() override {
    // The browser window of the exit test has closed by now, so w may name a window that is
    // already gone.
    for (HWND w : windows) DestroyWindow(w);
    test::TestApp().ProcessPendingEvents();
  }
  // Starts at 100, 100 with a size of 400 by 300; the tests that count moves go to other positions
  // from there, so that each call is a real move. The window is remembered for TearDown.
  HWND TopLevel(std::u16string_view title = u"") {
    HWND w = CreateWindow(RecordingClass(), title, WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, 0,
                          kModuleInstance, nullptr);
    windows.push_back(w);
    return w;
  }
  // A control with its page's sAutoPlay, not yet activated.
  ComPtr<IOleObject> MakeControl(CVarnelApp& module, std::u16string autoPlay = u"") {
    ComPtr<IClassFactory> factory;
    module.DllGetClassObject(CLSID_VarnelCtrl, IID_IClassFactory, factory.PutVoid());
    ComPtr<IOleObject> control;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
    // return.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, control.PutVoid()), S_OK);
    // The bag lives only until this function returns, so the control has to take what it needs
    // during Load.
    TestBag page;
    page.values[u"sAutoPlay"] = std::move(autoPlay);
    EXPECT_EQ(control.As<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(&page), S_OK);
    return control;
  }
  // An unchecked downcast: it holds only for objects made by the module's own factory, as those
  // from MakeControl are.
  static VarnelCtrl* Ctrl(const ComPtr<IOleObject>& control) { return static_cast<VarnelCtrl*>(control.Get()); }
  static HRESULT Activate(const ComPtr<IOleObject>& control, HWND parent) {
    return control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, parent, &kPlace);
  }

  // The order of these members matters. The folder exists before the variable names it, and log is
  // built before app, whose view factory keeps a reference to it; destruction runs the other way
  // round.
  test::ScratchDir runtime;
  test::ScopedEnvironment runtimeFolder{"XDG_RUNTIME_DIR", runtime.Path()};
  ViewLog log;
  CVarnelApp app{FakeViews(log), "/m"};
  std::vector<HWND> windows;
};

// The comparison is exact: lower case, a space on either side or a longer word all leave the
// search unstarted, and only the first case counts 1.
TEST_F(ControlWindowTest, TheViewIsTheOnlyChildAndOnlyExactlyAutoStartsTheSearch) {
  struct Case {
    std::u16string autoPlay;
    int searches;
  } cases[] = {{u"AUTO", 1}, {u"auto", 0}, {u"AUTO ", 0}, {u" AUTO", 0}, {u"", 0}, {u"AUTOPLAY", 0}};
  HWND parent = TopLevel();
  for (const Case& c : cases) {
    // Counts start from zero for each case. The previous control was released at the end of its
    // round, so no view still writes here.
    log = {};
    ComPtr<IOleObject> control = MakeControl(app, c.autoPlay);
    ASSERT_EQ(Activate(control, parent), S_OK);
    HWND window = Ctrl(control)->ControlWindow();
    EXPECT_EQ(log.autoSearches, c.searches) << std::string(c.autoPlay.begin(), c.autoPlay.end());
    EXPECT_EQ(log.initialUpdates, 1);
    // FakeView creates its window with the id the control hands it, so finding it under this id
    // shows which id was passed.
    EXPECT_EQ(GetDlgItem(window, 0xE900), log.window);
    EXPECT_EQ(GetParent(log.window), window);
    EXPECT_EQ(log.style, WS_CHILD | WS_VISIBLE | WS_BORDER);
    EXPECT_EQ(log.controlWindow, window);
    control->Close(0);
    EXPECT_FALSE(IsWindow(window));
  }
}

// No client site is set, so the control finds no browser and passes the exit on to the window it
// was activated in.
TEST_F(ControlWindowTest, APlainContainerIsToldOfTheExitAndNothingCloses) {
  HWND parent = TopLevel();
  ComPtr<IOleObject> control = MakeControl(app);
  ASSERT_EQ(Activate(control, parent), S_OK);
  EXPECT_FALSE(Ctrl(control)->BrowserWindow());
  // Posted, not sent: nothing happens until RunUntil pumps the queue, which it does until the
  // parent has the message or the time is up.
  PostMessage(Ctrl(control)->ControlWindow(), WM_PLAYER_EXIT, 0, 0);
  test::TestApp().RunUntil([&] { return MessageLog::Get().Count(parent, WM_PLAYER_EXIT) > 0; }, 2000);
  EXPECT_EQ(MessageLog::Get().Count(parent, WM_PLAYER_EXIT), 1u);
  EXPECT_TRUE(IsWindow(Ctrl(control)->ControlWindow()));
}

// The windows nest as browser, page, control. Activation goes to the page, while the site leads
// the control to the top-level window above it.
TEST_F(ControlWindowTest, InABrowserTheBarsGoTheTitleEmptiesAndExitClosesIt) {
  HWND browserWindow = TopLevel(u"Backup - Browser");
  HWND page = MakeRecordingWindow(browserWindow);
  FakeBrowser browser(browserWindow);
  ComPtr<IOleObject> control = MakeControl(app);
  control->SetClientSite(&browser);
  const WNDPROC before = GetWindowProc(browserWindow);
  ASSERT_EQ(Activate(control, page), S_OK);
  VarnelCtrl* ctrl = Ctrl(control);
  EXPECT_EQ(ctrl->BrowserWindow(), browserWindow);
  EXPECT_EQ(ctrl->WatchedWindow(), browserWindow);
  EXPECT_EQ(GetWindowText(browserWindow), u"");
  EXPECT_FALSE(browser.addressBar || browser.menuBar || browser.toolBar);
  EXPECT_TRUE(ctrl->UiActive());

  HWND controlWindow = ctrl->ControlWindow();
  PostMessage(controlWindow, WM_PLAYER_EXIT, 0, 0);
  EXPECT_TRUE(test::TestApp().RunUntil([&] { return !IsWindow(browserWindow); }, 2000));
  EXPECT_FALSE(IsWindow(controlWindow));
  // With a browser the exit closes the top-level window and is not forwarded to the page as it is
  // for a plain container. The count comes from the log, so it can be read after the windows are
  // gone.
  EXPECT_EQ(MessageLog::Get().Count(page, WM_PLAYER_EXIT), 0u);
  (void)before;
}

TEST_F(ControlWindowTest, ASiteWithoutTheBrowserServiceIsAPlainContainer) {
  HWND parent = TopLevel(u"Title stays");
  FakeBrowser site(parent);
  // Makes QueryInterface refuse IServiceProvider, so the search for a browser ends there and the
  // control watches the window it was activated in.
  site.offerService = false;
  ComPtr<IOleObject> control = MakeControl(app);
  control->SetClientSite(&site);
  ASSERT_EQ(Activate(control, parent), S_OK);
  EXPECT_FALSE(Ctrl(control)->BrowserWindow());
  EXPECT_EQ(Ctrl(control)->WatchedWindow(), parent);
  EXPECT_EQ(GetWindowText(parent), u"Title stays");
  EXPECT_TRUE(site.addressBar && site.menuBar && site.toolBar);
}

TEST_F(ControlWindowTest, EachMoveOfTheWatchedWindowReachesTheView) {
  HWND browserWindow = TopLevel();
  HWND page = MakeRecordingWindow(browserWindow);
  FakeBrowser browser(browserWindow);
  ComPtr<IOleObject> control = MakeControl(app);
  control->SetClientSite(&browser);
  ASSERT_EQ(Activate(control, page), S_OK);
  MoveWindow(browserWindow, 150, 120, 400, 300, true);
  MoveWindow(browserWindow, 160, 130, 400, 300, true);
  // Two moves to two new positions give two notices, one each.
  EXPECT_EQ(log.containerMoves, 2);
  // Only the watched window counts.
  MoveWindow(page, 5, 5, 40, 30, true);
  EXPECT_EQ(log.containerMoves, 2);
  // At least two, since the log may also hold moves from before these.
  EXPECT_GE(MessageLog::Get().Count(browserWindow, WM_MOVE), 2u);  // and it still gets its own moves
}

// Watching means replacing the window's procedure. Without a site the page itself is watched, with
// one the browser's window, and Close must restore the procedure in both rounds.
TEST_F(ControlWindowTest, TheWatchedProcedureComesBackWhicheverWindowWasWatched) {
  HWND browserWindow = TopLevel();
  HWND page = MakeRecordingWindow(browserWindow);
  FakeBrowser browser(browserWindow);
  for (bool inBrowser : {false, true}) {
    HWND watched = inBrowser ? browserWindow : page;
    const WNDPROC before = GetWindowProc(watched);
    ComPtr<IOleObject> control = MakeControl(app);
    if (inBrowser) control->SetClientSite(&browser);
    ASSERT_EQ(Activate(control, page), S_OK);
    EXPECT_NE(GetWindowProc(watched), before);
    control->Close(0);
    EXPECT_EQ(GetWindowProc(watched), before) << inBrowser;
  }
  // A view whose window cannot be made fails the control's window, after the
  // watch was set up; it is undone all the same.
  log.failWindow = true;
  const WNDPROC before = GetWindowProc(page);
  ComPtr<IOleObject> control = MakeControl(app);
  EXPECT_EQ(Activate(control, page), E_FAIL);
  EXPECT_EQ(GetWindowProc(page), before);
  EXPECT_FALSE(Ctrl(control)->ControlWindow());
  EXPECT_FALSE(Ctrl(control)->PlayerView());
}

// Each module object has its own log, which tells the two controls' notices apart although they
// watch the same window.
TEST_F(ControlWindowTest, SeveralControlsOnOneWindowAreEachToldAndUnwindInAnyOrder) {
  ViewLog secondLog;
  CVarnelApp second{FakeViews(secondLog), "/m"};
  HWND parent = TopLevel();
  const WNDPROC original = GetWindowProc(parent);
  ComPtr<IOleObject> first = MakeControl(app);
  ComPtr<IOleObject> other = MakeControl(second);
  ASSERT_EQ(Activate(first, parent), S_OK);
  ASSERT_EQ(Activate(other, parent), S_OK);
  MoveWindow(parent, 110, 100, 400, 300, true);
  EXPECT_EQ(log.containerMoves, 1);
  EXPECT_EQ(secondLog.containerMoves, 1);

  first->Close(0);  // the first watch goes first
  MoveWindow(parent, 120, 100, 400, 300, true);
  EXPECT_EQ(log.containerMoves, 1);
  EXPECT_EQ(secondLog.containerMoves, 2);
  // The second control still watches, so the window's first procedure returns only when the last
  // watch ends.
  EXPECT_NE(GetWindowProc(parent), original);
  other->Close(0);
  EXPECT_EQ(GetWindowProc(parent), original);
}

// Globals, because a window procedure is a plain function and cannot carry state of its own.
int foreignMoves = 0;
WNDPROC foreignPrevious = nullptr;
LRESULT ForeignProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The comparison adds 1 for WM_MOVE and 0 for other messages.
  foreignMoves += message == WM_MOVE;
  return CallWindowProc(foreignPrevious, hwnd, message, wParam, lParam);
}

TEST_F(ControlWindowTest, AProcedureReplacedAfterOursKeepsItsChain) {
  HWND parent = TopLevel();
  ComPtr<IOleObject> control = MakeControl(app);
  ASSERT_EQ(Activate(control, parent), S_OK);
  foreignMoves = 0;
  // The procedure returned here is the one the control installed. ForeignProc goes on calling it
  // after the control has closed, so it must still forward messages.
  foreignPrevious = SetWindowProc(parent, &ForeignProc);
  control->Close(0);
  // Putting back what we replaced would cut the later procedure out.
  EXPECT_EQ(GetWindowProc(parent), &ForeignProc);
  MessageLog::Get().Take();
  MoveWindow(parent, 130, 100, 400, 300, true);
  EXPECT_EQ(foreignMoves, 1);
  // The move passed through ForeignProc and the control's old procedure to the recording window,
  // while the closed control was told nothing.
  EXPECT_EQ(MessageLog::Get().Count(parent, WM_MOVE), 1u);
  EXPECT_EQ(log.containerMoves, 0);
}

TEST_F(ControlWindowTest, ThePresenceEventLivesWithTheControl) {
  HWND parent = TopLevel();
  ComPtr<IOleObject> control = MakeControl(app);
  // Loading the properties does not make the event; activation does.
  EXPECT_FALSE(PresenceEvent::Exists(kPresenceEventName));
  ASSERT_EQ(Activate(control, parent), S_OK);
  EXPECT_TRUE(Ctrl(control)->HoldsPresenceEvent());
  EXPECT_TRUE(PresenceEvent::Exists(kPresenceEventName));
  PresenceEvent another(kPresenceEventName);
  EXPECT_TRUE(another.AlreadyExisted());
  // Let go here, so that the checks below speak of the control's hold alone.
  another.Close();
  control->Close(0);
  EXPECT_TRUE(PresenceEvent::Exists(kPresenceEventName));  // held until the control goes
  control.Reset();
  EXPECT_FALSE(PresenceEvent::Exists(kPresenceEventName));
}

TEST_F(ControlWindowTest, ThePropertyPageEditsTheControlsAutoPlayAndGoesWithItsFrame) {
  HWND owner = TopLevel();
  ComPtr<IOleObject> control = MakeControl(app, u"auto");
  HWND frame = ShowPropertyFrame(app.Locks(), owner, control.Get());
  ASSERT_TRUE(frame);
  EXPECT_EQ(GetWindowText(frame), u"General");
  // Two steps down: the page is a child of the frame, and the edit box a child of the page.
  HWND edit = GetDlgItem(GetDlgItem(frame, kPropertyFramePageId), kAutoPlayEditId);
  EXPECT_EQ(GetWindowText(edit), u"auto");
  SetWindowText(edit, u"AUTO");
  EXPECT_EQ(Ctrl(control)->AutoPlay(), u"auto");  // nothing until Apply
  SendMessage(GetDlgItem(frame, kPropertyFrameApplyId), BM_CLICK, 0, 0);
  EXPECT_EQ(Ctrl(control)->AutoPlay(), u"AUTO");
  // The control and the open frame keep the module in use.
  EXPECT_EQ(app.DllCanUnloadNow(), S_FALSE);
  SendMessage(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  control.Reset();  // the page held it until its frame went
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace varnel
