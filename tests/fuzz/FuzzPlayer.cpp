#include "tests/fuzz/FuzzPlayer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "backup/PlayMode.h"
#include "platform/Sleep.h"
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
  CostlyRenderer(ManualMillisecondClock& clock, uint32_t costMs) : clock_(clock), costMs_(costMs) {}
  bool ShowRecorderPicture(const uint8_t*, int32_t) override { return Spend(); }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return Spend(); }

 private:
  bool Spend() {
    clock_.Advance(costMs_);
    return true;
  }
  ManualMillisecondClock& clock_;
  const uint32_t costMs_;
};

}  // namespace

void WalkEveryMode(const std::string& path, const uint8_t (&control)[kControlBytes], uint64_t fileBytes) {
  // A player of its own for each input, so that a fault found with one input
  // shows again with that input alone.
  auto clock = std::make_unique<ManualMillisecondClock>();
  ManualMillisecondClock& manual = *clock;
  const uint32_t cost = kPictureCost[(control[6] >> 4) & 3];
  PlayerCore core({.clock = std::move(clock),
                   .renderer = [&](DisplayFrameRenderer&) { return std::make_unique<CostlyRenderer>(manual, cost); },
                   // The thread handshakes poll at 1 ms instead of 50: the
                   // threads end within a few polls, and a file a second is slow.
                   .sleep = [](uint32_t ms) { Sleep(std::min<uint32_t>(ms, 1)); },
                   .decodeWorkers = 0});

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
}

}  // namespace varnel::fuzz
