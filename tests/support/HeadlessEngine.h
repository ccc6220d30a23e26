#pragma once
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/RecordingEnginePanel.h"
#include "player/PlayerCore.h"
#include "tests/support/EngineEventLog.h"
#include "tests/support/WaitUntil.h"

namespace varnel::test {

// Draws nothing; a block-stream block counts as drawn when any of its data
// is not zero, as a decoder would find a picture in it; every recorder
// picture is drawn. Notes the clock and the record of each picture drawn.
class NotingRenderer final : public FrameRenderer {
 public:
  struct Shown {
    uint32_t tick;
    uint8_t header[512];
  };
  bool ShowRecorderPicture(const uint8_t* record, int32_t) override { return Note(record), true; }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    for (int32_t i = 512; i < size; ++i)
      if (block[i] != 0) return Note(block), true;
    return false;
  }
  std::vector<Shown> Drawn() const {
    std::lock_guard lock(mutex_);
    return drawn_;
  }
  const MillisecondClock* clock = nullptr;  // set before the engine draws

 private:
  void Note(const uint8_t* header) {
    Shown shown{clock ? clock->TickCount() : 0, {}};
    std::memcpy(shown.header, header, sizeof shown.header);
    std::lock_guard lock(mutex_);
    drawn_.push_back(shown);
  }
  mutable std::mutex mutex_;
  std::vector<Shown> drawn_;
};

// The player's core without a window: a panel that remembers, the test's
// renderer (a NotingRenderer unless make gives another), no decode workers,
// and a clock that moves only by the pacing's own waits (unless the test
// gives another), so that timing is checked without waiting for it. The log
// hears every hand-over and every pass that ends.
struct HeadlessEngine {
  using MakeRenderer = std::function<std::unique_ptr<FrameRenderer>()>;
  // clock: a test clock of the caller's; null, a ManualMillisecondClock.
  explicit HeadlessEngine(MakeRenderer make = nullptr, std::unique_ptr<MillisecondClock> clock = nullptr)
      : core({.panel = &panel,
              .clock = clock ? std::move(clock) : std::make_unique<ManualMillisecondClock>(),
              .renderer = [make](DisplayFrameRenderer&) -> std::unique_ptr<FrameRenderer> {
                return make ? make() : std::make_unique<NotingRenderer>();
              },
              .decodeWorkers = 0}) {
    if (auto* noting = dynamic_cast<NotingRenderer*>(&core.Renderer())) noting->clock = &core.Clock();
    engine.SetLoadObserver(&log);
  }
  ~HeadlessEngine() { engine.StopThreads(); }

  // The mode played until the loading thread pauses after it; false on a
  // pass that does not end.
  bool Run(PlayMode mode, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    const size_t ended = log.PassesEnded();
    engine.SetPlayMode(mode);
    return WaitUntil([&] { return log.PassesEnded() > ended && engine.GetPlayMode() == PlayMode::Pause; }, timeout);
  }
  // The opening's first picture shown and the engine paused after it.
  bool Opened() {
    return WaitUntil([&] { return log.PassesEnded() == 1 && engine.GetPlayMode() == PlayMode::Pause; });
  }
  // The display thread has taken every slot handed over.
  bool DisplayCaughtUp() {
    return WaitUntil([&] {
      const auto& stats = engine.Statistics();
      return stats.shown.load() + stats.dropped.load() == log.Handed().size();
    });
  }
  NotingRenderer& Noting() { return core.RendererAs<NotingRenderer>(); }
  template <typename Renderer>
  Renderer& RendererAs() {
    return core.RendererAs<Renderer>();
  }

  RecordingEnginePanel panel;
  EngineEventLog log;
  PlayerCore core;
  PlaybackEngine& engine = core.Engine();
};

}  // namespace varnel::test
