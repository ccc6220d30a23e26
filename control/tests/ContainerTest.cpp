/*
 * Opens the control in a plain window and in a browser-like page window, with a fake view that
 * logs what reaches it. Moves travel from the container's window down to the view, and the exit
 * message travels back up until the callback counts in closed. Every test ends by asking the
 * module whether it can unload, which fails if an object is still held.
 */
#include <gtest/gtest.h>

#include "FakeContainer.h"
#include "control/CVarnelApp.h"
#include "control/PageContainer.h"
#include "control/PlainContainer.h"
#include "control/VarnelIds.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "platform/ui/MessageQueue.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

class ContainerTest : public ::testing::Test {
 protected:
  test::ScratchDir runtime;
  // Built from the folder's path, so it must follow runtime; destruction runs the other way and
  // drops the variable before the folder.
  test::ScopedEnvironment runtimeFolder{"XDG_RUNTIME_DIR", runtime.Path()};
  ViewLog log;
  CVarnelApp app{FakeViews(log), "/m"};
  int closed = 0;
};

TEST_F(ContainerTest, ThePlainContainerClosesOnExitAndItsMovesReachTheView) {
  PlainContainer container(app);
  ASSERT_TRUE(container.Open(u"Varnel", {320, 200}, {{u"sAutoPlay", u"AUTO"}}, [this] { ++closed; }));
  EXPECT_EQ(log.autoSearches, 1);
  EXPECT_EQ(GetParent(container.ControlWindow()), container.Window());
  // Showing a framed window may move it too; the count starts after that.
  test::TestApp().ProcessPendingEvents();
  const int shown = log.containerMoves;
  MoveWindow(container.Window(), 90, 70, 320, 200, true);
  EXPECT_GT(log.containerMoves, shown);

  // The handle is copied now so that IsWindow can still be asked about it after the close.
  HWND window = container.Window();
  PostMessage(log.window, WM_PLAYER_EXIT, 0, 0);  // as the view's "EXIT" does
  // Two exits are queued before the loop runs, one by way of the view and one straight to the
  // control, yet closed must be 1 when it stops.
  PostMessage(container.ControlWindow(), WM_PLAYER_EXIT, 0, 0);
  EXPECT_TRUE(test::TestApp().RunUntil([&] { return closed > 0; }, 2000));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

TEST_F(ContainerTest, ThePageContainerIsABrowserTheControlTidiesAndClosesOnExit) {
  EmbeddedObject object{CLSID_VarnelCtrl, 300, 180, {{u"sAutoPlay", u"AUTO"}}};
  PageContainer browser(app);
  ASSERT_TRUE(browser.Open("/media/cdrom/index.html", object, {640, 480}, [this] { ++closed; }));
  EXPECT_EQ(browser.AddressText(), u"/media/cdrom/index.html");
  EXPECT_FALSE(browser.AddressBarVisible() || browser.MenuBarVisible() || browser.ToolBarVisible());
  EXPECT_EQ(GetWindowText(browser.Window()), u"");
  EXPECT_EQ(log.autoSearches, 1);
  RECT place;
  GetClientRect(browser.ControlWindow(), &place);
  // The object's own 300 by 180 decides the control's size, not the 640 by 480 given for the
  // window.
  EXPECT_EQ(place, (RECT{0, 0, 300, 180}));

  test::TestApp().ProcessPendingEvents();
  const int shown = log.containerMoves;
  MoveWindow(browser.Window(), 100, 50, 400, 300, true);
  EXPECT_GT(log.containerMoves, shown);

  HWND window = browser.Window();
  PostMessage(browser.ControlWindow(), WM_PLAYER_EXIT, 0, 0);
  EXPECT_TRUE(test::TestApp().RunUntil([&] { return closed > 0; }, 2000));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

TEST_F(ContainerTest, AControlThatCannotBeMadeFailsTheOpening) {
  // The failure starts in the view's window creation and has to travel through the control to
  // Open. The callback must not run then: false is the only report the caller gets.
  log.failWindow = true;
  PlainContainer plain(app);
  EXPECT_FALSE(plain.Open(u"Varnel", {320, 200}, {}, [this] { ++closed; }));
  PageContainer browser(app);
  EXPECT_FALSE(browser.Open("page.html", {CLSID_VarnelCtrl, {}, {}, {}}, {320, 200}, [this] { ++closed; }));
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace varnel
