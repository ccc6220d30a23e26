#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>

#include "platform/ThreadSafety.h"
#include "playback/FrameSlot.h"

namespace varnel {

// The two frame slots and their handshake. The slot flags stay lock-free; a
// thread that finds no slot sleeps on a condition until its partner fills or
// frees one. The loader takes the first free slot; the display takes the
// slot filled first, so that a slot is never passed over while the other is
// refilled again and again (a paced display would otherwise show it only at
// the end, out of its order).
class FramePipeline {
 public:
  static constexpr int kStopping = -1;
  // A wait looks at the run flag at least this often, for a flag cleared
  // without WakeWaiters.
  static constexpr int kRunFlagPollMs = 5;

  FrameSlot& Slot(int index) { return slots_[index]; }
  const FrameSlot& Slot(int index) const { return slots_[index]; }

  // Loading thread: the first free slot, or kStopping once running is 0.
  int AcquireFreeSlot(const std::atomic<int32_t>& running);
  // Loading thread, after filling: ready = 1, then empty = 0.
  void MarkFilled(int index);
  // Display thread: the slot filled first, or kStopping once running is 0.
  int AcquireFilledSlot(const std::atomic<int32_t>& running);
  // Display thread: the slot filled first, or -1 when none is filled.
  int OldestFilled() const;
  // Display thread, after showing or dropping: empty = 1 is written last.
  void ReleaseSlot(int index);
  // Any thread while neither engine thread runs.
  void ReleaseAll();
  // Any thread, after clearing a run flag: its waits end now.
  void WakeWaiters();

 private:
  template <typename Ready>
  int WaitForSlot(const std::atomic<int32_t>& running, Ready ready);

  FrameSlot slots_[2];
  uint32_t fills_ = 0;  // loading thread: slots filled so far
  Mutex waitMutex_;
  std::condition_variable changed_;
};

}  // namespace varnel
