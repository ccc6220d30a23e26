#include "tests/fuzz/FuzzPlayer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include "platform/Sleep.h"
#include "playback/PlayMode.h"
#include "player/PlayerCore.h"
#include "player/WalkSession.h"

namespace varnel::fuzz {
namespace {

// Forward, backward, to both ends, by jumps and by single steps.
constexpr std::array<PlayMode, 8> kEveryMode = {
    PlayMode::Play,          PlayMode::LastPosition, PlayMode::ReversePlay,  PlayMode::FastForward,
    PlayMode::FirstPosition, PlayMode::StepForward,  PlayMode::StepBackward, PlayMode::Rewind,
};
// Milliseconds of the test clock one picture costs the display side: none, a
// frame, more than a pace step, more than a second.
constexpr std::array<uint32_t, 4> kPictureCost = {0, 40, 400, 1500};

// Counts every picture as drawn, after its cost on the clock.
class CostlyRenderer final : public FrameRenderer {
 public:
  CostlyRenderer(ManualMillisecondClock& clock, const std::atomic<uint32_t>& costMs) : clock_(clock), costMs_(costMs) {}
  bool ShowRecorderPicture(const uint8_t*, int32_t) override { return Spend(); }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return Spend(); }

 private:
  bool Spend() {
    clock_.Advance(costMs_.load());
    return true;
  }
  ManualMillisecondClock& clock_;
  const std::atomic<uint32_t>& costMs_;
};

// One player for the whole process, as the player has one engine for every
// recording it opens: making the buffers, the display and the threads anew
// for each input cost far more than walking a small one. Each input opens
// its recording afresh, on a clock set back to 0, with the settings an
// opening does not set put back, so that it walks as it would alone.
struct WalkPlayer {
  WalkPlayer() {
    auto owned = std::make_unique<ManualMillisecondClock>();
    clock = owned.get();
    core = std::make_unique<PlayerCore>(PlayerCoreSeams{
        .clock = std::move(owned),
        .renderer = [this](DisplayFrameRenderer&) { return std::make_unique<CostlyRenderer>(*clock, costMs); },
        // The thread handshakes poll at 1 ms instead of 50: the threads end
        // within a few polls, and a file a second is slow.
        .sleep = [](uint32_t ms) { Sleep(std::min<uint32_t>(ms, 1)); },
        .decodeWorkers = 0});
  }
  ManualMillisecondClock* clock = nullptr;
  std::atomic<uint32_t> costMs{0};
  std::unique_ptr<PlayerCore> core;
};

WalkPlayer& Player() {
  static WalkPlayer* player = new WalkPlayer;  // lives as long as the process
  return *player;
}

}  // namespace

void WalkEveryMode(const std::string& path, const uint8_t (&control)[kControlBytes], uint64_t fileBytes) {
  WalkPlayer& player = Player();
  player.clock->Set(0);
  player.costMs.store(kPictureCost[(control[6] >> 4) & 3]);
  PlayerCore& core = *player.core;
  core.Engine().Settings().selectedCameras.store(PlaybackSettings{}.selectedCameras.load());

  WalkOptions walk;
  const size_t first = control[0] % kEveryMode.size();
  walk.modes.clear();
  for (size_t i = 0; i < kEveryMode.size(); ++i) walk.modes.push_back(kEveryMode[(first + i) % kEveryMode.size()]);
  if (control[3] != 0xFF) walk.fraction = control[3] / 254.0;
  if (control[4] & 1) {
    walk.haveCameras = true;
    walk.cameras = control[1] | control[2] << 8;
  }
  walk.paced = true;
  // Every mode passes each record at most once or twice: a walk that hands
  // over far more is going round in circles, and is cut short (a pass that
  // hands over nothing and never ends shows as the fuzzer's time-out).
  walk.limit = static_cast<long>(4 * kEveryMode.size() * (fileBytes / 512 + 16));
  walk.passTimeout = std::chrono::seconds(2);
  walk.afterOpening = [&control](PlaybackEngine& engine) {
    PlaybackSettings& settings = engine.Settings();
    settings.speedIndex.store((2 + (control[6] & 7)) % 7);
    settings.audioOn.store(control[7] & 1);
    settings.delayIndex.store(((control[7] >> 1) & 7) % 6);
    settings.singleDivision.store(control[5] & 1);
    settings.currentCamera.store((control[5] >> 1) & 7);
  };
  WalkRecording(core.Engine(), path, walk);
  // The threads go with the input that started them (a few 1 ms polls): none
  // is left running when the process ends.
  core.Engine().StopThreads();
}

}  // namespace varnel::fuzz
