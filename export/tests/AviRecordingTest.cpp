// Recording one camera into a clip: the start, the stops and the size limit,
// with the real capture library, display and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "DisplayTestSupport.h"
#include "ExportTestSupport.h"
#include "export/AviRecording.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

using test::ScratchDir;

class FakeHost final : public AviRecordingHost {
 public:
  void SetPlayMode(PlayMode mode) override {
    std::lock_guard guard(mutex);
    modes.push_back(mode);
  }
  void EnableAviChoices(bool enable) override {
    std::lock_guard guard(mutex);
    choices.push_back(enable);
  }
  RecTime CurrentFrameTime() const override { return {2008, 3, 0, 14, 9, 5, 7, 0}; }
  void PostAviStop() override { posted.fetch_add(1); }

  std::mutex mutex;
  std::vector<PlayMode> modes;
  std::vector<bool> choices;
  std::atomic<int> posted{0};
};

class AviRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { (void)test::TestApp(); }
  void Show(uint32_t seed) { test::ShowPicture(host.display, 0, test::NoisePicture(704, 576, seed)); }
  std::string Clip() const { return folder.Path("WEB_BACKUP/CAM01_20080314_090507.avi"); }

  ScratchDir folder;
  test::DisplayHost host{704, 576, 1};
  CaptureLibrary library;
  FakeHost view;
  AviRecording recording{library, host.display, view, folder.Path("WEB_BACKUP")};
};

TEST_F(AviRecordingTest, StartWritesTheShownPictureAndPlays) {
  Show(1);
  ASSERT_TRUE(recording.Start({0, 25, 10, ""}));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("WEB_BACKUP"))) << "the folder is made";
  EXPECT_FALSE(std::filesystem::exists(Clip())) << "named only once complete";
  EXPECT_TRUE(recording.IsRecording());
  EXPECT_EQ(recording.RecordLimitBytes(), 10u << 20);
  EXPECT_GT(recording.RecordedBytes(), 100'000u) << "the first picture counts";
  EXPECT_EQ(view.modes, std::vector<PlayMode>{PlayMode::Play});
  Show(2);
  recording.CaptureFrame(true);
  // A block-stream block without the camera's picture writes nothing.
  const uint32_t before = recording.RecordedBytes();
  recording.CaptureFrame(false);
  EXPECT_EQ(recording.RecordedBytes(), before);

  recording.Stop();
  EXPECT_FALSE(recording.IsRecording());
  EXPECT_TRUE(std::filesystem::exists(Clip())) << "named after camera and time";
  EXPECT_EQ(view.modes, (std::vector<PlayMode>{PlayMode::Play, PlayMode::Pause}));
  EXPECT_EQ(view.choices, std::vector<bool>{true});
  auto probe = test::ProbeVideo(Clip());
  EXPECT_EQ(probe["nb_read_frames"], "2");
  EXPECT_EQ(probe["r_frame_rate"], "25/1");
  EXPECT_EQ(probe["height"], "576");

  // A stop without a recording still pauses and gives the choices back.
  recording.Stop();
  EXPECT_EQ(view.choices, (std::vector<bool>{true, true}));
  recording.CaptureFrame(true);
  EXPECT_EQ(test::ProbeVideo(Clip())["nb_read_frames"], "2") << "a closed clip stays as it was";
}

TEST_F(AviRecordingTest, TheSizeLimitStopsAfterThePictureThatPassesIt) {
  Show(1);
  // Every picture once: the host's clock stands still, so keeping its time
  // would pass over all but the first second's ten.
  AviChoices choices{0, 10, 10, ""};
  choices.keepRecordingTime = false;
  ASSERT_TRUE(recording.Start(choices));
  uint32_t frames = 1, lastTotal = 0;
  while (recording.IsRecording() && frames < 200) {
    lastTotal = recording.RecordedBytes();
    Show(frames + 1);
    recording.CaptureFrame(true);
    ++frames;
  }
  ASSERT_FALSE(recording.IsRecording());
  EXPECT_LE(lastTotal, 10u << 20) << "it went on while under the limit";
  EXPECT_GT(recording.RecordedBytes(), 10u << 20);
  EXPECT_EQ(view.posted.load(), 1) << "the rest of the stop is posted to the interface thread";
  EXPECT_EQ(view.modes, std::vector<PlayMode>{PlayMode::Play}) << "the display thread does not switch modes";
  // The clip is complete at once, before the interface thread gets to it.
  auto probe = test::ProbeVideo(Clip());
  EXPECT_EQ(probe["error"], "");
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(frames));
  EXPECT_TRUE(test::Contains(test::ReadFile(Clip()), "idx1"));
  recording.CaptureFrame(true);
  EXPECT_EQ(test::ProbeVideo(Clip())["nb_read_frames"], std::to_string(frames));
}

TEST_F(AviRecordingTest, AFileThatCannotBeMadeLeavesEverythingAsItWas) {
  Show(1);
  // The folder's place is taken by a file.
  { std::ofstream(folder.Path("WEB_BACKUP")) << "not a folder"; }
  EXPECT_FALSE(recording.Start({0, 10, 10, ""}));
  EXPECT_FALSE(recording.IsRecording());
  EXPECT_TRUE(view.modes.empty());
  EXPECT_FALSE(recording.Start({16, 10, 10, ""})) << "no such camera";
}

TEST_F(AviRecordingTest, ClosingFromAnotherThreadWhileCapturingLeavesAWholeClip) {
  Show(1);
  ASSERT_TRUE(recording.Start({0, 30, 650, ""}));
  std::thread display([&] {
    while (recording.IsRecording()) recording.CaptureFrame(true);
  });
  // As the signal watch or the teardown would, while pictures go on.
  const uint32_t first = recording.RecordedBytes();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (recording.RecordedBytes() < 3 * first && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  recording.Close();
  display.join();
  auto probe = test::ProbeVideo(Clip());
  EXPECT_EQ(probe["error"], "");
  EXPECT_EQ(probe["codec_name"], "mjpeg");
  EXPECT_GE(std::stoi(probe["nb_read_frames"]), 1);
}

// The AVI calls with growths chosen by the test, to put the total at the
// limit's very byte.
class SteeredCapture final : public AviCapture {
 public:
  int CreateNewBackupFile(const char*, const char*, unsigned char, unsigned long) override { return open = 1; }
  unsigned CapScr2Avi(HDC, HBITMAP, int, int, const char*, int, int) override {
    if (!open || next >= growths.size()) return 0;
    ++written;
    return growths[next++];
  }
  unsigned HoldLastPicture(unsigned) override { return 0; }
  int CapCloseAvi() override {
    closes += open;
    open = 0;
    return 1;
  }
  std::vector<unsigned> growths;
  size_t next = 0;
  int open = 0, written = 0, closes = 0;
};

TEST_F(AviRecordingTest, TheLimitIsPassedOnlyByMoreThanItsBytes) {
  constexpr unsigned kLimit = 10u << 20;  // " 10 MB"
  struct Case {
    const char* name;
    std::vector<unsigned> growths;  // the start's picture, then one per captured picture
    std::vector<bool> captured;     // what the render path reports, in turn
    int stopsAfter;                 // reports until the stop; 0: still recording
  };
  const Case cases[] = {
      {"exactly the limit goes on", {kLimit - 100, 100}, {true}, 0},
      {"one byte more stops", {kLimit - 100, 101}, {true}, 1},
      {"the frame that passes it is the last", {1000, kLimit - 1000, 5, 7}, {true, true, true}, 2},
      // A start picture over the limit is only tested after the next block,
      // even one without the camera's picture, which is not written.
      {"a block without the camera still tests", {kLimit + 1}, {false}, 1},
  };
  for (const Case& c : cases) {
    SteeredCapture capture;
    capture.growths = c.growths;
    FakeHost host;
    AviRecording steered(capture, this->host.display, host, folder.Path("WEB_BACKUP"));
    Show(1);
    ASSERT_TRUE(steered.Start({0, 10, 10, ""})) << c.name;
    int reports = 0;
    for (bool captured : c.captured) {
      if (!steered.IsRecording()) break;
      steered.CaptureFrame(captured);
      ++reports;
    }
    EXPECT_EQ(!steered.IsRecording(), c.stopsAfter > 0) << c.name;
    if (c.stopsAfter) {
      EXPECT_EQ(reports, c.stopsAfter) << c.name;
      EXPECT_EQ(capture.closes, 1) << c.name;
      EXPECT_EQ(host.posted.load(), 1) << c.name;
    }
    const int blocksWithout = static_cast<int>(std::count(c.captured.begin(), c.captured.begin() + reports, false));
    EXPECT_EQ(capture.written, 1 + reports - blocksWithout) << c.name << ": pictures written";
  }
}

}  // namespace
}  // namespace varnel
