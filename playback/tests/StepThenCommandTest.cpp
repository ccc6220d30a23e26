#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/support/HeadlessEngine.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::EngineEventLog;
using test::HeadlessEngine;
using test::SampleFixture;
using test::WaitUntil;

// A manual clock whose next wait of the loading thread (a sleep of more than
// the pacing's millisecond) can be held: its wait after a single step stands
// still until the test has given its command.
class HeldSleepClock final : public MillisecondClock {
 public:
  uint32_t TickCount() const override { return tick_.load(); }
  void Restart() override { tick_.store(0); }
  void SleepMs(uint32_t milliseconds) override {
    if (milliseconds > 1) {
      std::unique_lock lock(mutex_);
      if (holdNext_) {
        holdNext_ = false;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
      }
    }
    tick_.fetch_add(milliseconds);
  }
  void HoldNextWait() {
    std::lock_guard lock(mutex_);
    holdNext_ = true;
  }
  bool Held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }

 private:
  std::atomic<uint32_t> tick_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holdNext_ = false;
  bool held_ = false;
};

// A command given while the engine rounds off a single step is the user's
// last word: the step's own pause must not overwrite it.
TEST(Engine, ACommandGivenDuringAStepStands) {
  SampleOptions o;
  o.cameras = 4;
  o.seconds = 4;
  o.picturesPerSecond = 8;
  o.seed = 71;
  SampleFixture fixture(o);
  ASSERT_TRUE(fixture.Indexed());

  for (const PlayMode step : {PlayMode::StepForward, PlayMode::StepBackward}) {
    SCOPED_TRACE(static_cast<int>(step));
    auto clock = std::make_unique<HeldSleepClock>();
    HeldSleepClock& held = *clock;
    HeadlessEngine headless(nullptr, std::move(clock));
    PlaybackEngine& engine = headless.engine;
    EngineEventLog& log = headless.log;
    ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
    ASSERT_TRUE(headless.Opened());
    // Somewhere a step back can go.
    if (step == PlayMode::StepBackward) { ASSERT_TRUE(headless.Run(PlayMode::LastPosition)); }

    held.HoldNextWait();
    engine.SetPlayMode(step);
    ASSERT_TRUE(WaitUntil([&] { return held.Held(); })) << "the step's wait";
    const PlayMode command = step == PlayMode::StepForward ? PlayMode::Play : PlayMode::ReversePlay;
    const size_t handed = log.Handed().size();
    engine.SetPlayMode(command);
    held.Release();
    EXPECT_TRUE(WaitUntil([&] { return log.Handed().size() >= handed + 3; }, std::chrono::seconds(20)))
        << "the command given during the step plays";
  }
}

// However soon the loading thread's wait after a step is over (a clock that
// sleeps at once, as a display thread far behind it would see), each step's
// picture is taken and shown before the step turns to Pause, which would drop it.
TEST(Engine, EveryStepShowsItsPictureHoweverLateTheDisplay) {
  SampleOptions o;
  o.cameras = 4;
  o.seconds = 4;
  o.picturesPerSecond = 8;
  o.seed = 72;
  SampleFixture fixture(o);
  ASSERT_TRUE(fixture.Indexed());

  HeadlessEngine headless;
  PlaybackEngine& engine = headless.engine;
  ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
  ASSERT_TRUE(headless.Opened());
  for (const PlayMode step :
       {PlayMode::StepForward, PlayMode::StepForward, PlayMode::StepForward, PlayMode::LastPosition,
        PlayMode::StepBackward, PlayMode::StepBackward, PlayMode::FirstPosition, PlayMode::StepForward}) {
    SCOPED_TRACE(static_cast<int>(step));
    ASSERT_TRUE(headless.DisplayCaughtUp());
    const size_t drawn = headless.Noting().Drawn().size();
    const size_t handed = headless.log.Handed().size();
    ASSERT_TRUE(headless.Run(step));
    ASSERT_TRUE(headless.DisplayCaughtUp());
    EXPECT_GT(headless.log.Handed().size(), handed) << "the step hands a picture over";
    EXPECT_EQ(headless.Noting().Drawn().size() - drawn, headless.log.Handed().size() - handed)
        << "every picture the step handed over is shown";
  }
}

}  // namespace
}  // namespace varnel
