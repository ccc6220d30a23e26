#pragma once
#include <atomic>
#include <cstdint>

#include "playback/FrameSlot.h"

namespace varnel {

// The two frame slots and their lock-free handshake. Both sides prefer slot 0,
// so when both are filled slot 0 is shown first whichever was filled first.
class FramePipeline {
 public:
  static constexpr int kStopping = -1;

  FrameSlot& Slot(int index) { return slots_[index]; }
  const FrameSlot& Slot(int index) const { return slots_[index]; }

  // Loading thread: the first free slot, or kStopping once running is 0.
  int AcquireFreeSlot(const std::atomic<int32_t>& running);
  // Loading thread, after filling: ready = 1, then empty = 0.
  void MarkFilled(int index);
  // Display thread: the first filled slot, or kStopping once running is 0.
  int AcquireFilledSlot(const std::atomic<int32_t>& running);
  // Display thread, after showing or dropping: empty = 1 is written last.
  void ReleaseSlot(int index);
  // Any thread while neither engine thread runs.
  void ReleaseAll();

 private:
  FrameSlot slots_[2];
};

}  // namespace varnel
