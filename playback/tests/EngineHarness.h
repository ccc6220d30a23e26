#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"

namespace varnel {

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// What the loading thread hands over and how its passes end, in order.
class HandOverLog final : public LoadObserver {
 public:
  void OnHandOver(const FrameSlot&, int fileIndex, uint32_t offset) override {
    std::lock_guard lock(mutex_);
    handed_.push_back({fileIndex, offset});
  }
  void OnPassEnded(PlayMode, int result) override {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
  }
  std::vector<std::pair<int, uint32_t>> Handed() const {
    std::lock_guard lock(mutex_);
    return handed_;
  }
  std::vector<uint32_t> Offsets() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> offsets;
    for (const auto& h : handed_) offsets.push_back(h.second);
    return offsets;
  }
  std::vector<int> Results() const {
    std::lock_guard lock(mutex_);
    return results_;
  }
  size_t PassesEnded() const {
    std::lock_guard lock(mutex_);
    return results_.size();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handed_.clear();
    results_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, uint32_t>> handed_;
  std::vector<int> results_;
};

// Draws nothing; a block-stream block counts as drawn when any of its data
// is not zero, as a decoder would find a picture in it; every recorder
// picture is drawn. Notes the clock and the record of each picture drawn.
class NotingRenderer final : public FrameRenderer {
 public:
  struct Shown {
    uint32_t tick;
    uint8_t header[512];
  };
  explicit NotingRenderer(const MillisecondClock& clock) : clock_(clock) {}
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

 private:
  void Note(const uint8_t* header) {
    Shown shown{clock_.TickCount(), {}};
    std::memcpy(shown.header, header, sizeof shown.header);
    std::lock_guard lock(mutex_);
    drawn_.push_back(shown);
  }
  const MillisecondClock& clock_;
  mutable std::mutex mutex_;
  std::vector<Shown> drawn_;
};

// An engine without a window on a clock that moves only by the pacing's own
// waits, so that timing is checked without waiting for it. The renderer is
// the test's.
struct ManualClockEngine {
  ManualClockEngine() : ManualClockEngine(noting) {}
  explicit ManualClockEngine(FrameRenderer& renderer) : engine(panel, renderer, hooks, clock) {
    engine.SetLoadObserver(&log);
  }
  ~ManualClockEngine() { engine.StopThreads(); }

  // The mode played until the loading thread pauses after it; false on a
  // pass that does not end.
  bool Run(PlayMode mode, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const size_t ended = log.PassesEnded();
    engine.SetPlayMode(mode);
    return WaitFor([&] { return log.PassesEnded() > ended && engine.GetPlayMode() == PlayMode::Pause; }, timeout);
  }
  // The display thread has taken every slot handed over.
  bool DisplayCaughtUp() {
    return WaitFor([&] {
      const auto& stats = engine.Statistics();
      return stats.shown.load() + stats.dropped.load() == log.Handed().size();
    });
  }

  RecordingEnginePanel panel;
  IndexHooks hooks;
  ManualMillisecondClock clock;
  NotingRenderer noting{clock};
  HandOverLog log;
  PlaybackEngine engine;
};

}  // namespace varnel
