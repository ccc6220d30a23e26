// Who decodes does not change what is shown: through the real loading and
// display threads and the display's renderer on its offscreen window, every
// mode shows the same records in the same order, and stores the same pixels,
// with the display thread decoding and with four workers. The clock moves
// only by the engine's own waits, so no picture is late and each run is
// decided alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "display/ForwardingFrameRenderer.h"
#include "playback/RecordingEnginePanel.h"
#include "player/HeadlessPlayer.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingKinds.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::EngineEventLog;
using test::HeadlessEngine;
using test::SampleFixture;
using test::WaitUntil;

// A record handed to the renderer (its header's hash), one camera slot drawn
// (its pixels' hash), or a capture.
inline constexpr int kRecord = -2;
struct Stored {
  uint64_t hash = 0;
  int camera = -1;  // a slot; kRecord; -1: a capture
  bool operator==(const Stored&) const = default;
};

// The display's renderer with a note of each record it is given and each
// camera slot drawn, made on the display thread right after the store.
class StoreLog final : public ForwardingFrameRenderer {
 public:
  explicit StoreLog(DisplayFrameRenderer& inner) : ForwardingFrameRenderer(inner), inner_(inner) {}
  const DisplayManager* display = nullptr;  // set before the engine draws
  const EnginePanel* panel = nullptr;

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    const bool shown = inner_.ShowRecorderPicture(record, size);
    return Note(record, shown, inner_.LastShown());
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    const bool shown = inner_.ShowBlockStreamBlock(block, size);
    return Note(block, shown, inner_.LastShown());
  }
  void CaptureCameraPicture() override {
    // The player completes its clip when the engine stops the recording: a
    // capture after that is a picture lost from the clip.
    if (panel && !panel->IsAviRecording()) ++capturedAfterStop;
    std::lock_guard lock(mutex_);
    stored_.push_back({});
  }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override {
    ++decodedElsewhere;
    const bool shown = inner_.ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work);
    return Note(record, shown, inner_.LastShown());
  }
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override {
    ++decodedElsewhere;
    const bool shown = inner_.ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels, pixelBytes, work);
    if (shown) narrowest.store(std::min(narrowest.load(), info.bmiHeader.biWidth));
    // A block's header is noted with the block's first picture, as the block is once.
    return Note(firstOfBlock ? header : nullptr, shown, shown ? ChannelMask{1} << channel : 0);
  }

  // The display thread's: the narrowest camera picture held after each
  // restore of the whole pictures.
  void ShowWholePictures() override {
    inner_.ShowWholePictures();
    int32_t narrowestHeld = INT32_MAX;
    for (int c = 0; c < 4; ++c)
      narrowestHeld = std::min(narrowestHeld, display->Cameras().Slot(c).info.bmiHeader.biWidth);
    narrowestHeldWhenStill.store(narrowestHeld);
    stillLooks.fetch_add(1);
  }

  // What was stored since the last call.
  std::vector<Stored> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(stored_, {});
  }
  std::atomic<int> decodedElsewhere{0};
  std::atomic<int> capturedAfterStop{0};
  std::atomic<int32_t> narrowest{INT32_MAX};  // of the channel pictures stored
  std::atomic<int32_t> narrowestHeldWhenStill{0};
  std::atomic<int> stillLooks{0};

 private:
  static uint64_t Hash(const uint8_t* bytes, size_t n) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
  }
  // The record's header (the record handed to the renderer, drawn or not),
  // then each slot drawn.
  bool Note(const uint8_t* header, bool shown, ChannelMask mask) {
    std::lock_guard lock(mutex_);
    if (header) stored_.push_back({Hash(header, 512), kRecord});
    for (int c = 0; c < kCameraSlots; ++c) {
      if (!((mask >> c) & 1)) continue;
      const PictureSlot& slot = display->Cameras().Slot(c);
      stored_.push_back({Hash(slot.pixels.Data(), PictureBytes(slot.info).value_or(0)), c});
    }
    return shown;
  }
  DisplayFrameRenderer& inner_;
  std::mutex mutex_;
  std::vector<Stored> stored_;
};

// Moves only by the waits made on it, at once; but the loading thread's hold
// after a single step (100 ms) also passes in real time, as in the player, so
// that the display thread takes the step's picture before the step turns to
// Pause.
class PacingWaitClock final : public MillisecondClock {
 public:
  uint32_t TickCount() const override { return tick_.load(); }
  void Restart() override { tick_.store(0); }
  void SleepMs(uint32_t milliseconds) override {
    tick_.fetch_add(milliseconds);
    if (milliseconds >= kStepHoldMs) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

 private:
  static constexpr uint32_t kStepHoldMs = 100;
  std::atomic<uint32_t> tick_{0};
};

// A mode to play until its pass ends, at a speed.
struct Pass {
  PlayMode mode;
  int speed;
  bool capture;
};

// The player's core on an offscreen sixteen-pane display, on the manual clock.
struct PlayerOnTheDisplay {
  explicit PlayerOnTheDisplay(int workers, bool reducedDecode = false)
      : host({.panel = &panel,
              .clock = std::make_unique<PacingWaitClock>(),
              .renderer = [](DisplayFrameRenderer& display) { return std::make_unique<StoreLog>(display); },
              .decodeWorkers = workers}) {
    log().display = &host.Display();
    log().panel = &panel;
    engine.SetLoadObserver(&handed);
    // The slots' pixels are compared with the display thread's own decodes:
    // whole pictures on both sides (the decode at a cell's size has its own test).
    host.Core().DisplayRenderer().SetReducedDecode(reducedDecode);
  }
  StoreLog& log() { return host.Core().RendererAs<StoreLog>(); }

  bool CaughtUp() {
    return WaitUntil([&] {
      const auto& stats = engine.Statistics();
      return stats.shown.load() + stats.dropped.load() == handed.Handed().size();
    });
  }
  // What each pass stored, in order; empty when a pass did not end.
  std::vector<std::vector<Stored>> Play(const std::string& path, bool blockStream, const std::vector<Pass>& passes) {
    std::vector<std::vector<Stored>> stored;
    constexpr ScreenLayout kSixteenPanes = 4;
    if (!host.Create(672, 504, kSixteenPanes, true)) return stored;
    std::vector<uint8_t> cameras;
    for (uint8_t c = 0; c < 16; ++c) cameras.push_back(c);
    host.Display().SetLayout(kSixteenPanes, cameras);
    engine.Settings().selectedCameras.store(~0u);
    const bool opened = blockStream ? engine.OpenBlockStreamRecording(path, 2)
                                    : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
    if (!opened || !WaitUntil([&] { return handed.PassesEnded() == 1 && engine.GetPlayMode() == PlayMode::Pause; }) ||
        !CaughtUp())
      return {};
    stored.push_back(log().Take());
    for (const Pass& pass : passes) {
      engine.Settings().speedIndex.store(pass.speed);
      panel.aviRecording.store(pass.capture);
      const size_t ended = handed.PassesEnded();
      engine.SetPlayMode(pass.mode);
      if (!WaitUntil([&] { return handed.PassesEnded() > ended && engine.GetPlayMode() == PlayMode::Pause; },
                     std::chrono::seconds(120)) ||
          !CaughtUp())
        return {};
      stored.push_back(log().Take());
    }
    return stored;
  }

  RecordingEnginePanel panel;
  EngineEventLog handed;
  HeadlessPlayer host;
  PlaybackEngine& engine = host.Engine();
};

const std::vector<Pass> kEveryMode = {
    {PlayMode::Play, 2, false},         {PlayMode::ReversePlay, 2, false},   {PlayMode::FastForward, 0, false},
    {PlayMode::Rewind, 0, false},       {PlayMode::FastForward, 3, false},   {PlayMode::Rewind, 4, false},
    {PlayMode::FastForward, 6, false},  {PlayMode::Rewind, 6, false},        {PlayMode::StepForward, 2, false},
    {PlayMode::StepForward, 2, false},  {PlayMode::StepBackward, 2, false},  {PlayMode::LastPosition, 2, false},
    {PlayMode::StepBackward, 2, false}, {PlayMode::FirstPosition, 2, false}, {PlayMode::Play, 2, true},
};

struct Played {
  std::vector<std::vector<Stored>> passes;
  int decodedElsewhere = 0;
  int capturedAfterStop = 0;
};

// One player at a time: each has the program's one application.
Played PlayWith(int workers, const std::string& path, bool blockStream) {
  PlayerOnTheDisplay player(workers);
  Played played;
  played.passes = player.Play(path, blockStream, kEveryMode);
  played.decodedElsewhere = player.log().decodedElsewhere.load();
  played.capturedAfterStop = player.log().capturedAfterStop.load();
  return played;
}

void ExpectTheSameWithFourWorkers(const std::string& path, bool blockStream) {
  const Played one = PlayWith(0, path, blockStream);
  ASSERT_EQ(one.passes.size(), kEveryMode.size() + 1) << "every pass ends on the display thread alone";
  EXPECT_EQ(one.decodedElsewhere, 0);
  const Played four = PlayWith(4, path, blockStream);
  ASSERT_EQ(four.passes.size(), one.passes.size()) << "every pass ends with four workers";
  EXPECT_GT(four.decodedElsewhere, 0) << "the workers decoded";
  // The pass that records ends at the end of the data: its last pictures are
  // still in the clip when the pause completes it.
  EXPECT_EQ(one.capturedAfterStop, 0);
  EXPECT_EQ(four.capturedAfterStop, 0);
  for (size_t i = 0; i < one.passes.size(); ++i) {
    SCOPED_TRACE(i == 0 ? std::string("opening")
                        : "pass " + std::to_string(i - 1) + ", mode " +
                              std::to_string(static_cast<int>(kEveryMode[i - 1].mode)));
    EXPECT_FALSE(one.passes[i].empty()) << "the pass shows something";
    EXPECT_TRUE(one.passes[i] == four.passes[i])
        << one.passes[i].size() << " notes alone, " << four.passes[i].size() << " with workers";
  }
}

TEST(WorkerOrder, RecorderPicturesInEveryMode) {
  SampleOptions o;
  o.cameras = 16;
  o.grouping = SampleGrouping::Mixed;
  o.seconds = 3;
  o.picturesPerSecond = 25;
  SampleFixture sample(o);
  ASSERT_TRUE(sample.Indexed());
  ExpectTheSameWithFourWorkers(sample.Path(), false);
}

TEST(WorkerOrder, BlockStreamPicturesInEveryMode) {
  SampleOptions o = test::ShortBlockStream();
  o.picturesPerSecond = 8;
  SampleFixture sample(o, "REC.vdr");
  ASSERT_TRUE(sample.Written());
  ExpectTheSameWithFourWorkers(sample.Path(), true);
}

// Sixteen panes decode block-stream pictures at a quarter of their size while
// they play; once paused every camera holds its picture whole again, for a
// still, a print or a change to one pane.
TEST(WorkerOrder, BlockStreamPicturesAreWholeOncePaused) {
  SampleOptions o;
  o.blockStream = true;
  o.seconds = 2;
  o.picturesPerSecond = 8;
  SampleFixture sample(o, "REC.vdr");
  ASSERT_TRUE(sample.Written());
  PlayerOnTheDisplay player(4, true);
  ASSERT_EQ(player.Play(sample.Path(), true, {{PlayMode::Play, 2, false}}).size(), 2u);
  EXPECT_LT(player.log().narrowest.load(), 720) << "the pictures played were decoded at their cells' size";
  // Looked at by the display thread itself, after the pass has paused.
  const int looks = player.log().stillLooks.load();
  ASSERT_TRUE(WaitUntil([&] { return player.log().stillLooks.load() > looks + 1; }));
  EXPECT_EQ(player.log().narrowestHeldWhenStill.load(), 720);
}

}  // namespace
}  // namespace varnel
