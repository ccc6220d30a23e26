/*
 * Drives the plain window and the browser-like page container with fake views, which write what
 * reaches them into a ViewLog. The tests open containers through the module, send messages or move
 * windows as a person or a view would, and read the log, the titles and the close count. The
 * checks of DllCanUnloadNow show that a container gives up its hold on the module, both after an
 * exit and after an opening that failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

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

namespace fs = std::filesystem;

// log stands before app because the views that app makes write into it, and app is destroyed
// first, while log is still there. closed is a count, so that a second call of the close callback
// shows.
class ContainerTest : public ::testing::Test {
 protected:
  test::ScratchDir runtime;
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

  // Kept aside because the exit destroys the window and the check below needs the old handle.
  HWND window = container.Window();
  // Two exits are queued, one to the view's window and one to the control's, yet the container
  // must close once: closed has to be 1, not 2.
  PostMessage(log.window, WM_PLAYER_EXIT, 0, 0);  // as the view's "EXIT" does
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

// The person's choices come as the container's ambient properties and win;
// a page is outside input, so what it names must lie in its own folder;
// a plain container's params are the program's own.
TEST_F(ContainerTest, ChoicesReachTheViewAndAPageNamesOnlyItsOwnFiles) {
  // Links are resolved first, since the expected paths are compared as text with what the control
  // works out from the page's folder.
  const std::string folder = fs::canonical(runtime.Path()).string();
  fs::create_directory(folder + "/skin");
  // A link inside the page's folder that leads out of it: a look at the text "out/passwd" alone
  // would not show that.
  fs::create_directory_symlink("/etc", folder + "/out");
  const std::string page = folder + "/index.html";
  const ViewChoices person{"/home/me/skin", "/home/me/mountinfo", 2};
  // clang-format off
  const struct {
    // Worked through: "skin/../table" comes out as table in the page's folder, so it is allowed,
    // and then the person's own table replaces it. "../mountinfo" climbs out and is refused. In
    // the row with "/etc" on a page, the person has chosen a skin that would win anyway, yet the
    // opening fails, so a page's names are checked even when they would not be used.
    const char* what;
    bool onPage;
    ViewChoices ambients;
    ParamPropertyBag::Params params;
    std::optional<ViewChoices> made;  // none: the control refuses to start
    std::string opened;
    bool played;
  } cases[] = {
      {"the page's skin, the person's table", true, {"", "/t", 3}, {{u"sSkin", u"skin"}},
       ViewChoices{folder + "/skin", "/t", 3}, "", false},
      {"the person's skin wins", true, person, {{u"sSkin", u"skin"}, {u"sDriveTable", u"skin/../table"}},
       person, "", false},
      {"the page's own recording", true, {}, {{u"sFile", u"REC.ajp"}, {u"nPlay", u"1"}}, ViewChoices{},
       folder + "/REC.ajp", true},
      {"above the page's folder", true, {}, {{u"sDriveTable", u"../mountinfo"}}, std::nullopt, "", false},
      {"an absolute path elsewhere", true, person, {{u"sSkin", u"/etc"}}, std::nullopt, "", false},
      {"out through a link", true, {}, {{u"sFile", u"out/passwd"}}, std::nullopt, "", false},
      {"the program's own params", false, person, {{u"sFile", u"/anywhere/REC.ajp"}, {u"sSkin", u"/etc"}},
       ViewChoices{"/home/me/skin", "/home/me/mountinfo", 2}, "/anywhere/REC.ajp", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigned in place because app's views keep writing to this same object; each case starts
    // from a fresh log.
    log = {};
    bool started = false;
    if (c.onPage) {
      PageContainer browser(ClassesOf(app), c.ambients);
      started = browser.Open(page, {CLSID_VarnelCtrl, 300, 180, c.params}, {640, 480}, {});
    } else {
      PlainContainer plain(ClassesOf(app), c.ambients);
      started = plain.Open(u"Varnel", {320, 200}, c.params, {});
    }
    EXPECT_EQ(started, c.made.has_value());
    // A refused page must not get as far as making a view, so the count stays 0.
    EXPECT_EQ(log.made, c.made ? 1 : 0);
    if (c.made) { EXPECT_EQ(log.choices, *c.made); }
    EXPECT_EQ(log.opened, c.opened);
    EXPECT_EQ(log.played, c.played);
  }
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

// The control tells a plain window what opened, for its title; a browser's
// title stays the control's (empty).
TEST_F(ContainerTest, AnOpeningTitlesThePlainWindowOnly) {
  const std::string path = "/media/cdrom/REC.ajp";
  PlainContainer plain(app);
  ASSERT_TRUE(plain.Open(u"Varnel", {320, 200}, {}, {}));
  // The message carries the address of a local string. SendMessage returns after the message is
  // handled, so path is still alive when it is read; PostMessage would give no such guarantee.
  SendMessage(plain.ControlWindow(), WM_PLAYER_OPENED, 0, reinterpret_cast<LPARAM>(&path));
  EXPECT_EQ(GetWindowText(plain.Window()), u"Varnel - REC.ajp");
  PageContainer browser(app);
  ASSERT_TRUE(browser.Open("/media/cdrom/index.html", {CLSID_VarnelCtrl, 300, 180, {}}, {640, 480}, {}));
  SendMessage(browser.ControlWindow(), WM_PLAYER_OPENED, 0, reinterpret_cast<LPARAM>(&path));
  EXPECT_EQ(GetWindowText(browser.Window()), u"");
}

TEST_F(ContainerTest, AControlThatCannotBeMadeFailsTheOpening) {
  log.failWindow = true;
  PlainContainer plain(app);
  EXPECT_FALSE(plain.Open(u"Varnel", {320, 200}, {}, [this] { ++closed; }));
  PageContainer browser(app);
  EXPECT_FALSE(browser.Open("page.html", {CLSID_VarnelCtrl, {}, {}, {}}, {320, 200}, [this] { ++closed; }));
  // A container that never opened does not report a close, so the caller learns of the failure
  // from Open's result alone.
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace varnel
