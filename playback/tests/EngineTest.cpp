#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/RecordingEnginePanel.h"
#include "player/PlayerCore.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/WaitUntil.h"

namespace varnel {
namespace {

using test::HeadlessEngine;
using test::SampleFixture;
using test::WaitUntil;

// A renderer that counts (it takes no decoded pictures, so no decode workers).
std::unique_ptr<FrameRenderer> Counting() { return std::make_unique<CountingFrameRenderer>(); }

// A display that falls behind, as on a loaded machine: every look at the
// clock finds it a second later, so every picture is late and FastForward
// jumps, one jump at last over the end of the data.
class FallingBehindClock final : public MillisecondClock {
 public:
  uint32_t TickCount() const override { return tick_.fetch_add(1000); }
  void Restart() override { tick_.store(0); }
  void SleepMs(uint32_t milliseconds) override { tick_.fetch_add(milliseconds); }

 private:
  mutable std::atomic<uint32_t> tick_{0};
};

template <typename Clock>
void FastForwardToTheEnd(const SampleFixture& fixture) {
  HeadlessEngine headless(Counting, std::make_unique<Clock>());
  PlaybackEngine& engine = headless.engine;
  RecordingEnginePanel& panel = headless.panel;
  CountingFrameRenderer& renderer = headless.RendererAs<CountingFrameRenderer>();
  const test::EngineEventLog& log = headless.log;
  engine.Settings().speedIndex.store(6);
  ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
  ASSERT_TRUE(WaitUntil([&] { return log.PassesEnded() == 1 && engine.GetPlayMode() == PlayMode::Pause; }));
  engine.SetPlayMode(PlayMode::FastForward);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(PlayMode::FastForward) > 0; }));
  // The display thread takes the last slot a moment after the loader ends.
  ASSERT_TRUE(WaitUntil([&] {
    const auto& stats = engine.Statistics();
    return static_cast<size_t>(stats.shown.load() + stats.dropped.load()) == log.HandedCount();
  }));
  engine.StopThreads();
  EXPECT_GT(engine.Statistics().shown.load(), 0u);
  EXPECT_EQ(renderer.shown.load(), static_cast<int>(engine.Statistics().shown.load()));
  EXPECT_EQ(log.LastResult(), kPassError);
  EXPECT_EQ(panel.thumbPosition.load(), panel.thumbTotal.load()) << "the thumb at the right end";
}

TEST(Engine, FastForwardAccountsForEveryPictureAsShownOrDropped) {
  SampleOptions options;
  options.recorderType = 4;
  options.cameras = 16;
  options.seconds = 10;
  options.picturesPerSecond = 8;
  options.seed = 31;
  SampleFixture fixture(options);
  ASSERT_TRUE(fixture.Indexed());
  {
    SCOPED_TRACE("on time");
    FastForwardToTheEnd<MonotonicMillisecondClock>(fixture);
  }
  {
    SCOPED_TRACE("falling behind");
    FastForwardToTheEnd<FallingBehindClock>(fixture);
  }
}

// The blocks a block-stream FastForward hands over, at a speed step.
std::vector<uint32_t> BlockStreamFastForward(const std::string& path, int speedIndex) {
  // The clock moves only by the pacing's own waits.
  HeadlessEngine headless(Counting);
  PlaybackEngine& engine = headless.engine;
  engine.Settings().speedIndex.store(speedIndex);
  EXPECT_TRUE(engine.OpenBlockStreamRecording(path, 2));
  EXPECT_TRUE(WaitUntil([&] { return engine.GetPlayMode() == PlayMode::Pause; }));
  engine.SetPlayMode(PlayMode::FastForward);
  EXPECT_TRUE(WaitUntil([&] { return headless.log.Count(PlayMode::FastForward) > 0; }));
  engine.StopThreads();
  return headless.log.Offsets();
}

TEST(Engine, BlockStreamFastForwardStepsByTheAverageBlock) {
  SampleOptions options;
  options.blockStream = true;
  options.seconds = 8;
  options.seed = 32;
  SampleFixture fixture(options, "REC.rvd");
  std::vector<uint32_t> blockOffsets;
  for (const SampleBlock& b : fixture.Manifest().blocks) blockOffsets.push_back(b.offset);
  const auto indexOf = [&](uint32_t offset) {
    return std::find(blockOffsets.begin(), blockOffsets.end(), offset) - blockOffsets.begin();
  };
  const auto largestStep = [&](const std::vector<uint32_t>& offsets) {
    long largest = 0;
    for (size_t i = 1; i < offsets.size(); ++i)
      largest = std::max(largest, long(indexOf(offsets[i]) - indexOf(offsets[i - 1])));
    return largest;
  };
  const auto halfSpeed = BlockStreamFastForward(fixture.Path(), 1);
  // Factor 0.5 does not jump: every block shows, the last one too.
  EXPECT_EQ(halfSpeed, blockOffsets);
  const auto eightTimes = BlockStreamFastForward(fixture.Path(), 4);
  EXPECT_LT(eightTimes.size(), blockOffsets.size() / 2);
  EXPECT_GE(largestStep(eightTimes), 4) << "factor 8 jumps about eight average blocks ahead";
}

TEST(Engine, AutoSearchPlaysTheLastBackupOfTheDisc) {
  SampleOptions options;
  options.recorderType = 1;
  options.cameras = 4;
  options.seconds = 4;
  options.seed = 33;
  SampleFixture disc(options, "A.AJP");
  const std::filesystem::path root = std::filesystem::path(disc.Path()).parent_path();
  // Also on the disc: a second backup, one with a lower-case extension and a
  // folder; a hard disk mounted below it holds one more, never searched.
  std::filesystem::copy_file(disc.Path(), root / "B.AJP");
  std::filesystem::copy_file(disc.Path(), root / "C.ajp");
  std::filesystem::create_directories(root / "ZZ.AJP");
  std::filesystem::create_directories(root / "zz-disk");
  std::filesystem::copy_file(disc.Path(), root / "zz-disk" / "D.AJP");
  const std::string table = (root / "mountinfo").string();
  std::ofstream(table) << "36 35 11:0 / " << root.string() << " ro - iso9660 /dev/sr0 ro\n"
                       << "38 35 8:1 / " << (root / "zz-disk").string() << " rw - ext4 /dev/sda1 rw\n";
  const OpticalDrives drives(table);

  HeadlessEngine headless(Counting, std::make_unique<MonotonicMillisecondClock>());
  PlaybackEngine& engine = headless.engine;
  engine.AutoSearch(0x100, drives);  // only the low byte counts
  EXPECT_EQ(engine.State().set.fileCount, 0);
  engine.AutoSearch(1, drives);
  EXPECT_EQ(engine.State().set.files[0].path, (root / "B.AJP").string()) << "opened in listing order";
  EXPECT_EQ(engine.GetPlayMode(), PlayMode::Play) << "a recorder backup found by the search starts in Play";
  engine.StopThreads();
}

// Shows a recorder picture only once the loading thread has filled the other
// slot too, so that the engine's frame information has moved on to the next
// record; notes the camera of each record shown and of each one captured.
class SlowCaptureRenderer final : public FrameRenderer {
 public:
  bool ShowRecorderPicture(const uint8_t* record, int32_t) override {
    // The slot being shown stays filled until it is released, so both are filled once the loader
    // has moved on. The last record has no successor, and the limit of one second lets the display
    // go on there.
    WaitUntil([&] { return pipeline->Slot(0).IsFilled() && pipeline->Slot(1).IsFilled(); }, std::chrono::seconds(1));
    std::lock_guard lock(mutex);
    shown.push_back(FrameHeader::FromBytes(record).camera);
    return true;
  }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return true; }
  void CaptureCameraPicture() override {
    std::lock_guard lock(mutex);
    // Notes the record drawn last, so a capture made for the wrong record leaves its camera number
    // in the list.
    captured.push_back(shown.back());
  }
  // Has to be set before a recording is opened, because the first picture shown already uses it.
  FramePipeline* pipeline = nullptr;
  std::mutex mutex;
  std::vector<uint32_t> shown;
  std::vector<uint32_t> captured;
};

TEST(Engine, TheCaptureComparesTheCameraOfTheRecordShown) {
  SampleOptions options;
  options.recorderType = 1;
  options.cameras = 4;
  options.grouping = SampleGrouping::Single;
  options.seconds = 4;
  options.seed = 34;
  SampleFixture fixture(options);
  HeadlessEngine h([] { return std::make_unique<SlowCaptureRenderer>(); });
  SlowCaptureRenderer& renderer = h.core.RendererAs<SlowCaptureRenderer>();
  renderer.pipeline = &h.engine.Pipeline();
  h.engine.Settings().currentCamera.store(2);
  ASSERT_TRUE(h.engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
  ASSERT_TRUE(h.Opened());
  h.panel.aviRecording.store(true);
  ASSERT_TRUE(h.Run(PlayMode::Play));
  h.engine.StopThreads();
  std::lock_guard lock(renderer.mutex);
  const auto ofCamera2 = std::count(renderer.shown.begin() + 1, renderer.shown.end(), 2u);
  ASSERT_GT(ofCamera2, 3);
  EXPECT_EQ(renderer.captured, std::vector<uint32_t>(static_cast<size_t>(ofCamera2), 2u));
}

// The records a display drew, by their field counters (display thread).
class ShownFieldCounters final : public FrameRenderer {
 public:
  bool ShowRecorderPicture(const uint8_t* record, int32_t) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(FrameHeader::FromBytes(record).fieldCounter);
    return true;
  }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return true; }
  bool HasShown(uint32_t fieldCounter) const {
    std::lock_guard lock(mutex_);
    return std::find(shown_.begin(), shown_.end(), fieldCounter) != shown_.end();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<uint32_t> shown_;
};

TEST(Engine, EveryCameraShownGetsItsPictureAtThePlaceTheWalkStops) {
  // Sixteen cameras, a picture of one, two or four of them every 2/3 s: a
  // camera's next picture is seconds away, and the first record has two.
  SampleOptions options;
  options.recorderType = 4;
  options.cameras = 16;
  options.seconds = 24;
  options.picturesPerSecond = 1.5;
  options.seed = 5;
  SampleFixture fixture(options);
  ASSERT_TRUE(fixture.Indexed());
  std::vector<SampleRecord> pictures;
  for (const SampleRecord& r : fixture.Manifest().records)
    if (r.type == SampleRecordType::Picture) pictures.push_back(r);
  ASSERT_GT(pictures.size(), 20u);
  const auto camerasOf = [](const SampleRecord& r) {
    FrameHeader h{};
    h.camera = r.camera;
    h.layoutFlags = r.layoutFlags;
    return RecordCameras(h);
  };
  ASSERT_NE(camerasOf(pictures.front()), 0xFFFFu) << "the first record alone would fill every pane";

  struct Case {
    const char* name;
    // Brings the engine to its place; the offset of the record it shows there.
    std::function<void(PlaybackEngine&)> go;
    bool fromTheStart;  // nothing before the place: each camera's first picture after it
  };
  const Case cases[] = {
      {"opening", [](PlaybackEngine&) {}, true},
      {"last position", [](PlaybackEngine& e) { e.SetPlayMode(PlayMode::LastPosition); }, false},
      {"a seek and a step",
       [](PlaybackEngine& e) {
         e.RequestSliderSeek(0.6);
         e.SetPlayMode(PlayMode::StepForward);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct LastHandedOver final : LoadObserver {
      void OnHandOver(const FrameSlot&, int, uint32_t at) override { offset.store(at); }
      void OnPassEnded(PlayMode, PassResult) override { passes.fetch_add(1); }
      std::atomic<uint32_t> offset{0};
      std::atomic<int> passes{0};
    } observer;
    RecordingEnginePanel panel;
    PlayerCore core{{.panel = &panel,
                     .renderer = [](DisplayFrameRenderer&) { return std::make_unique<ShownFieldCounters>(); },
                     .decodeWorkers = 0}};
    PlaybackEngine& engine = core.Engine();
    const ShownFieldCounters& shown = core.RendererAs<ShownFieldCounters>();
    engine.SetLoadObserver(&observer);
    engine.Settings().fillPanes.store(1);
    ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
    ASSERT_TRUE(WaitUntil([&] { return observer.passes.load() == 1 && engine.GetPlayMode() == PlayMode::Pause; }));
    c.go(engine);
    ASSERT_TRUE(WaitUntil([&] { return observer.passes.load() == 2 || c.fromTheStart; }));
    const uint32_t place = observer.offset.load();
    // For each camera, its nearest picture at or before the place (or after it, from the start).
    std::vector<uint32_t> expected;
    for (int camera = 0; camera < 16; ++camera) {
      const SampleRecord* nearest = nullptr;
      for (const SampleRecord& r : pictures) {
        if (!(camerasOf(r) & (1u << camera))) continue;
        if (c.fromTheStart ? r.offset >= place : r.offset <= place) nearest = &r;
        if (c.fromTheStart && nearest) break;
      }
      ASSERT_TRUE(nearest) << "camera " << camera;
      expected.push_back(nearest->fieldCounter);
    }
    EXPECT_TRUE(WaitUntil(
        [&] { return std::all_of(expected.begin(), expected.end(), [&](uint32_t f) { return shown.HasShown(f); }); }));
    for (int camera = 0; camera < 16; ++camera)
      EXPECT_TRUE(shown.HasShown(expected[camera])) << "camera " << camera << " at " << place;
    EXPECT_EQ(engine.GetPlayMode(), PlayMode::Pause);
    EXPECT_EQ(engine.State().curRecord.load(), place) << "the walk goes on from where it stopped";
    engine.StopThreads();
  }
}

TEST(Engine, TheDisplayTakesTheSlotFilledFirst) {
  // The loader refills a slot as soon as it is free; the other one must not
  // wait behind it.
  FramePipeline pipeline;
  std::atomic<int32_t> running{1};
  std::vector<int> order;
  int filledWith[2] = {-1, -1};
  // Everything runs on this one thread, so fill may be called only while a slot is free and show
  // only while one is filled; nobody else could end a wait.
  const auto fill = [&](int record) {
    const int slot = pipeline.AcquireFreeSlot(running);
    filledWith[slot] = record;
    pipeline.MarkFilled(slot);
  };
  const auto show = [&] {
    const int slot = pipeline.AcquireFilledSlot(running);
    order.push_back(filledWith[slot]);
    pipeline.ReleaseSlot(slot);
  };
  fill(0);
  fill(1);
  // After the first round the slots hold 2 and 1, and 1 has to come next although the slot of 2 is
  // filled as well. Taking a fixed slot first would show 2 too early. The loop leaves 4 and 5 for
  // the two calls below it.
  for (int record = 2; record < 6; ++record) {
    show();
    fill(record);
  }
  show();
  show();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Engine, PlayModeIndicatorsAndTheFileButton) {
  HeadlessEngine headless(Counting);
  PlaybackEngine& engine = headless.engine;
  RecordingEnginePanel& panel = headless.panel;
  engine.SetPlayMode(PlayMode::Play);
  EXPECT_FALSE(panel.fileOpenEnabled.load());
  engine.SetPlayMode(PlayMode::Play);  // no change: nothing happens
  engine.SetPlayMode(PlayMode::StepForward);
  EXPECT_TRUE(panel.fileOpenEnabled.load());
  panel.aviRecording.store(true);
  engine.SetPlayMode(PlayMode::Pause);
  EXPECT_FALSE(panel.aviRecording.load()) << "a pause stops the recording";
  const std::vector<std::string> expected = {
      "uncheck 1", "file-open off", "check 2",  // Stop shows as the pause icon
      "uncheck 2", "file-open on",              // single steps have no icon
      "avi stop",  "file-open on",  "check 1",
  };
  EXPECT_EQ(panel.Calls(), expected);
}

// A panel whose first "on" for the file button is slow to arrive, as a
// loading thread's can be on a loaded machine: it arrives only after the
// user has pressed Play.
class SlowFileButtonPanel final : public EnginePanel {
 public:
  void ShowModeIndicator(PlayMode, bool) override {}
  void SetFileOpenEnabled(bool enabled) override {
    if (enabled && slowOnce.exchange(false)) WaitUntil([&] { return engine->GetPlayMode() == PlayMode::Play; });
    fileOpenEnabled.store(enabled);
  }
  void EnableAudioControls(bool) override {}
  void PlaceThumb(uint64_t, uint64_t) override {}
  void ClearPictures() override {}
  void StopAviRecording() override {}
  bool IsAviRecording() const override { return false; }
  void ShowRecordingTimes(const RecTime&, const RecTime&) override {}
  void EnablePlayerControls() override {}
  void CloseAudioOutputs() override {}

  PlaybackEngine* engine = nullptr;
  std::atomic<bool> slowOnce{false};
  std::atomic<bool> fileOpenEnabled{true};
};

TEST(Engine, TheFileButtonFollowsTheModeThatCameLastWhenAPauseAndAClickMeet) {
  SlowFileButtonPanel panel;
  PlayerCore core({.panel = &panel,
                   .clock = std::make_unique<ManualMillisecondClock>(),
                   .renderer = [](DisplayFrameRenderer&) { return Counting(); },
                   .decodeWorkers = 0});
  PlaybackEngine& engine = core.Engine();
  panel.engine = &engine;
  engine.SetPlayMode(PlayMode::Play);
  ASSERT_FALSE(panel.fileOpenEnabled.load());

  panel.slowOnce.store(true);
  std::thread endOfPass([&] { engine.PauseIfStill(PlayMode::Play); });
  ASSERT_TRUE(WaitUntil([&] { return engine.GetPlayMode() == PlayMode::Pause; }));
  engine.SetPlayMode(PlayMode::Play);
  endOfPass.join();
  EXPECT_EQ(engine.GetPlayMode(), PlayMode::Play);
  EXPECT_FALSE(panel.fileOpenEnabled.load()) << "no opening while playing";
}

}  // namespace
}  // namespace varnel
