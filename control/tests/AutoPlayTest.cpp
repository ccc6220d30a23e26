/*
 * Runs the real player view inside the browser-like container, against a sample recording in a
 * scratch folder. A one-line mount table presents that folder as a disc, so the drive search runs
 * without hardware. Control passes from the page or its parameters through the container and the
 * control to the view, and the checks read the view's engine, windows and texts. Opening happens
 * in the background, so tests that expect a recording run the event loop until it is done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/CVarnelApp.h"
#include "control/ControlMessages.h"
#include "control/ControlPage.h"
#include "control/PageContainer.h"
#include "control/PlayerControlView.h"
#include "control/PlayerViewFactory.h"
#include "control/VarnelCtrl.h"
#include "control/VarnelIds.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "platform/ui/MessageQueue.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/UiTestEnvironment.h"
#include "writer/BackupPage.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

// A disc as a recorder writes it: two backups in its root and the page that
// embeds the player with "AUTO", mounted as optical media in a table of the
// test's own.
class AutoPlayTest : public ::testing::Test {
 protected:
  // B.AJP is a byte copy of A.AJP, so only the path can show which of the two was opened. The page
  // and the table are written here, after app was built with the table's path.
  void SetUp() override {
    ASSERT_TRUE(disc.Written());
    fs::copy_file(disc.Path(), root / "B.AJP");
    BackupPageOptions page;
    // Cuts the braces off: a GUID in braces has 38 characters, and the page needs the 36 between
    // them.
    page.classId = GuidToString(CLSID_VarnelCtrl).substr(1, 36);
    page.width = 708;
    page.height = 520;
    ASSERT_TRUE(WriteBackupPage((root / "index.html").string(), page));
    // A line in the form of Linux's mountinfo, with root as the mount point. The temporary stream
    // closes at the end of the statement, which puts the line in the file before a test reads it.
    std::ofstream(mountTable) << "36 35 11:0 / " << root.string() << " ro - iso9660 /dev/sr0 ro\n";
  }
  static SampleOptions DiscOptions() {
    SampleOptions options;
    options.recorderType = 1;
    options.cameras = 4;
    options.seconds = 4;
    options.seed = 14;
    return options;
  }

  // The order of these members matters: root comes from disc, mountTable from root and app from
  // mountTable. They are destroyed in reverse, so app goes before the scratch folder it worked in.
  test::SampleFixture disc{DiscOptions(), "A.AJP"};
  const fs::path root = fs::path(disc.Path()).parent_path();
  const std::string mountTable = (root / "mountinfo").string();
  test::ScopedEnvironment runtimeFolder{"XDG_RUNTIME_DIR", disc.Folder()};
  static PlayerViewSettings Settings(const std::string& mountTable) {
    PlayerViewSettings settings;
    settings.mountTable = mountTable;
    return settings;
  }
  CVarnelApp app{PlayerViewFactory(Settings(mountTable)), "/m"};
};

TEST_F(AutoPlayTest, ThePageOfADiscPlaysItsLastBackupInATidiedBrowser) {
  std::ifstream in(root / "index.html");
  const std::string html(std::istreambuf_iterator<char>(in), {});
  Result<EmbeddedObject> reading = FindEmbeddedObject(html, CLSID_VarnelCtrl);
  ASSERT_TRUE(reading) << reading.Failure().text;

  bool closed = false;
  PageContainer browser(app);
  ASSERT_TRUE(browser.Open((root / "index.html").string(), *reading, {640, 480}, [&] { closed = true; }));
  auto* control = static_cast<VarnelCtrl*>(browser.Control());
  auto* view = dynamic_cast<PlayerControlView*>(control->PlayerView());
  ASSERT_TRUE(view);
  PlaybackEngine& engine = view->Engine();
  // Opened as FILE OPEN opens, off the user-interface thread.
  ASSERT_TRUE(test::TestApp().RunUntil(
      [&] { return !view->View().IsOpening() && engine.GetPlayMode() == PlayMode::Play; }, 120000));
  EXPECT_EQ(engine.State().set.files[0].path, (root / "B.AJP").string()) << "the second backup stays open";
  EXPECT_FALSE(browser.AddressBarVisible() || browser.MenuBarVisible() || browser.ToolBarVisible());
  EXPECT_EQ(GetWindowText(browser.Window()), u"");
  // The page's 708 by 520 decides the control's size, not the 640 by 480 given to Open.
  RECT place;
  GetClientRect(browser.ControlWindow(), &place);
  EXPECT_EQ(place, (RECT{0, 0, 708, 520}));

  // "EXIT" as the view asks for it.
  PostMessage(browser.ControlWindow(), WM_PLAYER_EXIT, 0, 0);
  EXPECT_TRUE(test::TestApp().RunUntil([&] { return closed; }, 5000));
  // Nothing may still hold the module here, although browser itself stays in scope until the end
  // of the test.
  EXPECT_EQ(app.DllCanUnloadNow(), S_OK);
}

TEST_F(AutoPlayTest, AMoveOfTheBrowserReanchorsTheView) {
  EmbeddedObject object{CLSID_VarnelCtrl, {}, {}, {}};
  PageContainer browser(app);
  ASSERT_TRUE(browser.Open((root / "index.html").string(), object, PlayerControlView::PanelSize(), {}));
  auto* view = dynamic_cast<PlayerControlView*>(static_cast<VarnelCtrl*>(browser.Control())->PlayerView());
  ASSERT_TRUE(view);
  EXPECT_EQ(GetDlgItem(browser.ControlWindow(), 0xE900), view->Window());
  MoveWindow(browser.Window(), 240, 170, 800, 700, true);
  POINT origin;
  ClientToScreen(view->Window(), &origin);
  EXPECT_EQ(view->View().Panes().ScreenOrigin(), origin);
}

// AUTO opens as FILE OPEN does: the holder is told the recording's name (the
// window's title), and a search that finds nothing says so in the panel.
TEST_F(AutoPlayTest, AutoTellsTheHolderWhatOpenedOrThatNothingWasFound) {
  const fs::path empty = root / "empty";
  fs::create_directory(empty);
  const std::string emptyTable = (root / "emptyinfo").string();
  std::ofstream(emptyTable) << "36 35 11:0 / " << empty.string() << " ro - iso9660 /dev/sr0 ro\n";
  const std::string noDrives = (root / "nodrives").string();
  std::ofstream(noDrives) << "";
  for (const std::string& table : {mountTable, emptyTable, noDrives}) {
    SCOPED_TRACE(table);
    std::vector<std::string> opened;
    PlayerViewSettings settings = Settings(table);
    // Keeps a reference to opened, which is declared ahead of module and browser and so outlives
    // both.
    settings.view.onOpened = [&opened](const std::string& path) { opened.push_back(path); };
    CVarnelApp module{PlayerViewFactory(settings), "/m"};
    EmbeddedObject object{CLSID_VarnelCtrl, 320, 240, {{u"sAutoPlay", u"AUTO"}}};
    PageContainer browser(module);
    ASSERT_TRUE(browser.Open((root / "index.html").string(), object, {640, 480}, {}));
    auto* view = dynamic_cast<PlayerControlView*>(static_cast<VarnelCtrl*>(browser.Control())->PlayerView());
    ASSERT_TRUE(view);
    if (table == mountTable) {
      ASSERT_TRUE(test::TestApp().RunUntil([&] { return !opened.empty() && !view->View().IsOpening(); }, 120000));
      EXPECT_EQ(opened, std::vector<std::string>{(root / "B.AJP").string()});
    } else {
      // The condition is never met, so the loop runs for the whole limit and gives a late opening
      // the time to show.
      test::TestApp().RunUntil([] { return false; }, 100);
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(view->View().FreeAreaText(), PlayerScreenView::kNoDiscBackupText);
    }
  }
}

TEST_F(AutoPlayTest, WithoutAutoNoDriveIsSearched) {
  // Differs from "AUTO" in case alone and must not start a search. The fixture's table does list a
  // disc with backups, so a search would have something to find.
  EmbeddedObject object{CLSID_VarnelCtrl, 320, 240, {{u"sAutoPlay", u"auto"}}};
  PageContainer browser(app);
  ASSERT_TRUE(browser.Open((root / "index.html").string(), object, {640, 480}, {}));
  auto* view = dynamic_cast<PlayerControlView*>(static_cast<VarnelCtrl*>(browser.Control())->PlayerView());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Engine().State().set.fileCount, 0);
}

}  // namespace
}  // namespace varnel
