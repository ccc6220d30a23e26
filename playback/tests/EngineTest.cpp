#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"
#include "playback/tests/SampleFixture.h"

namespace varnel {
namespace {

class PassWatcher final : public LoadObserver {
 public:
  void OnHandOver(const FrameSlot&, int, uint32_t) override { handedOver.fetch_add(1); }
  void OnPassEnded(PlayMode mode, int result) override {
    lastResult.store(result);
    if (mode == PlayMode::FastForward) fastForwardEnded.store(true);
    passesEnded.fetch_add(1);
  }
  std::atomic<int> handedOver{0};
  std::atomic<int> passesEnded{0};
  std::atomic<int> lastResult{-1};
  std::atomic<bool> fastForwardEnded{false};
};

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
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

  RecordingEnginePanel panel;
  CountingFrameRenderer renderer;
  IndexHooks hooks;
  MonotonicMillisecondClock clock;
  PassWatcher watcher;
  PlaybackEngine engine(panel, renderer, hooks, clock);
  engine.SetLoadObserver(&watcher);
  engine.Settings().speedIndex.store(6);
  ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
  ASSERT_TRUE(WaitFor([&] { return watcher.passesEnded.load() == 1 && engine.GetPlayMode() == PlayMode::Pause; }));
  engine.SetPlayMode(PlayMode::FastForward);
  ASSERT_TRUE(WaitFor([&] { return watcher.fastForwardEnded.load(); }));
  // The display thread takes the last slot a moment after the loader ends.
  ASSERT_TRUE(WaitFor([&] {
    const auto& stats = engine.Statistics();
    return static_cast<int>(stats.shown.load() + stats.dropped.load()) == watcher.handedOver.load();
  }));
  engine.StopThreads();
  EXPECT_GT(engine.Statistics().shown.load(), 0u);
  EXPECT_EQ(renderer.shown.load(), static_cast<int>(engine.Statistics().shown.load()));
  EXPECT_EQ(watcher.lastResult.load(), 4);
  EXPECT_EQ(panel.thumbPosition.load(), panel.thumbTotal.load()) << "the thumb at the right end";
}

TEST(Engine, PlayModeIndicatorsAndTheFileButton) {
  RecordingEnginePanel panel;
  CountingFrameRenderer renderer;
  IndexHooks hooks;
  ManualMillisecondClock clock;
  PlaybackEngine engine(panel, renderer, hooks, clock);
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

}  // namespace
}  // namespace varnel
