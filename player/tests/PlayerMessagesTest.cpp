// What the player window tells the person using it: files that do not open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backup/RecordAnomalies.h"
#include "backup/SetRecordWalk.h"
#include "platform/TextUnits.h"
#include "player/tests/ViewHost.h"
#include "tests/support/HeldWalk.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

using test::SampleFixture;
using test::ScratchDir;
using test::ViewHost;

SampleOptions FourCameras() {
  SampleOptions o;
  o.cameras = 4;
  o.recorderType = 4;
  o.seconds = 4;
  o.picturesPerSecond = 8;
  return o;
}

const SampleFixture& Four() {
  static SampleFixture f(FourCameras());
  return f;
}

// A view whose messages are kept instead of shown in a box.
struct TellingHost {
  std::vector<std::u16string> told;
  ViewHost host{
      [this](PlayerScreenView::Options& o) { o.tell = [this](const std::u16string& t) { told.push_back(t); }; }};
};

TEST(PlayerMessages, AFileThatDoesNotOpenIsNamedWithItsReasonAndTheRecordingStays) {
  ASSERT_TRUE(Four().Written());
  ScratchDir folder;
  const std::string missing = folder.Path("missing.ajp");
  const std::string fifo = folder.Path("fifo.ajp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = folder.Path("loop.ajp");
  std::filesystem::create_symlink("loop.ajp", loop);
  const std::string zeros = folder.Path("zeros.ajp");
  std::ofstream(zeros) << std::string(300000, '\0');
  // A recording cut inside its first record: recognised, but with no picture to index.
  const std::string cut = folder.Path("cut.ajp");
  {
    std::ifstream in(Four().Path(), std::ios::binary);
    std::string bytes(65536 + 512, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {missing, ": cannot be opened: No such file or directory"},
      {folder.Path(""), ": cannot be opened: Is a directory"},
      {fifo, ": cannot be opened: not a regular file"},
      {loop, ": cannot be opened: Too many levels of symbolic links"},
      {zeros, ": not a backup file"},
      {cut, ": recorder backup not indexed: no record before the last picture end"},
  };

  TellingHost t;
  ViewHost& host = t.host;
  ASSERT_TRUE(host.Open(Four().Path()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    t.told.clear();
    host.answers.push_back(c.path);
    host.Click(button::kFileOpen);
    ASSERT_TRUE(host.RunUntil([&] { return !host.view->IsOpening() && !t.told.empty(); }));
    ASSERT_EQ(t.told.size(), 1u);
    EXPECT_EQ(ToUtf8(t.told[0]), c.path + c.says);
    EXPECT_EQ(host.view->OpenFileName(), "REC.ajp");
    EXPECT_TRUE(host.Enabled(button::kPlay));
    EXPECT_TRUE(host.Enabled(button::kFileOpen));
  }
}

// Ctrl+I lists what `info` reports of the recording: a clock set back 30 s
// (on every camera and against the field counter) and a damaged run.
TEST(PlayerMessages, TheInformationWindowListsTheAnomaliesAsInfoDoes) {
  static SampleFixture troubled([] {
    SampleOptions o = FourCameras();
    o.seconds = 30;
    o.gapAt = 10;
    o.gapSeconds = 6;
    o.clockJumpAt = 20;
    o.clockJumpSeconds = -30;
    return o;
  }());
  ASSERT_TRUE(troubled.Written());
  const std::vector<uint8_t> zeros(2 * 65536, 0);
  troubled.Patch(0, 20 * 65536, zeros.data(), zeros.size());
  AnomalyFinder finder;  // the tool's walk
  WalkSetRecords(troubled.Index().set, troubled.Index().cameraCount, finder);
  ASSERT_GE(finder.Found().size(), 6u);

  ViewHost host;
  ASSERT_TRUE(host.Open(troubled.Path()));
  host.Key('I', MK_CONTROL);
  RecordingInformationWindow& info = host.view->Information();
  ASSERT_TRUE(info.IsShown());
  // The window's text follows the survey and the hashes on a timer: its
  // last refresh comes after both have finished.
  ASSERT_TRUE(host.RunUntil([&] {
    const std::string shown = info.Window().Text();
    return !info.Waiting() && shown.find("(computing") == std::string::npos &&
           shown.find("still being surveyed") == std::string::npos;
  }));
  const std::string text = info.Window().Text();
  EXPECT_NE(text.find("\nAnomalies: " + std::to_string(finder.Found().size()) + "\n"), std::string::npos) << text;
  int clockBack = 0, damaged = 0;
  for (const Anomaly& a : finder.Found()) {
    const std::string head = std::string(AnomalyKindName(a.kind)) + ": file 0, offset " + std::to_string(a.offset);
    EXPECT_NE(text.find("  " + head), std::string::npos) << head << "\n" << text;
    clockBack += a.kind == AnomalyKind::ClockBack;
    damaged += a.kind == AnomalyKind::Damaged;
  }
  EXPECT_EQ(clockBack, 4);
  EXPECT_EQ(damaged, 1);
  EXPECT_NE(text.find(", camera 1, 2007-03-05 14:07:"), std::string::npos) << text;
  EXPECT_NE(text.find(" bytes\n"), std::string::npos) << text;
}

// varnel --play FILE (the demo of ./dev run): the recording plays once open, and a
// later opening through FILE OPEN waits at its first picture as before.
TEST(PlayerMessages, ARecordingOpenedToPlayPlays) {
  ASSERT_TRUE(Four().Written());
  test::HeldWalk walk;  // outlives the engine that tells it
  ViewHost host;
  host.view->Engine().SetLoadObserver(&walk);
  walk.held.store(true);
  ASSERT_TRUE(host.view->OpenAndPlay(Four().Path()));
  ASSERT_TRUE(host.RunUntil([&] { return !host.view->IsOpening() && host.Mode() == PlayMode::Play; }));
  EXPECT_TRUE(host.Checked(button::kIconPlay));
  walk.held.store(false);
  host.Click(button::kPause);
  ASSERT_TRUE(host.RunUntil([&] { return host.Enabled(button::kFileOpen); }));
  host.opened.clear();
  ASSERT_TRUE(host.Open(Four().Path()));
  host.Settle();
  EXPECT_EQ(host.Mode(), PlayMode::Pause);
}

}  // namespace
}  // namespace varnel
