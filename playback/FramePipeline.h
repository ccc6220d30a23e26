#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ThreadSafety.h"
#include "playback/FrameSlot.h"

namespace varnel {

// The frame slots between the loading and the display thread, a ring whose
// length follows the decode workers, and their handshake. The slot flags stay
// lock-free; a thread that finds no slot sleeps on a condition until its
// partner fills or frees one. The loader takes any free slot; the display
// takes the slot filled first, so records are shown in the order they were
// walked whichever slots they went through.
//
// The loader fills at most Depth slots ahead. Two, unless the display thread
// runs without a clock (the tools' pass) with workers to feed: the player and
// a capture then see a seek after as few pictures as they always did.
class FramePipeline {
 public:
  static constexpr int kStopping = -1;
  static constexpr int kPacedDepth = 2;
  // A wait looks at the run flag at least this often, for a flag cleared
  // without WakeWaiters.
  static constexpr int kRunFlagPollMs = 5;

  FramePipeline() { SetSlotCount(kPacedDepth); }

  // The ring for this many decode workers: beside the two slots of a paced
  // display, one for each worker, so that the display thread can hand every
  // worker a record each time it looks.
  static int SlotCountFor(int32_t decodeWorkers) { return kPacedDepth + (decodeWorkers > 0 ? decodeWorkers : 0); }
  // Any thread while neither engine thread runs; every slot is freed.
  void SetSlotCount(int count);
  int SlotCount() const { return static_cast<int>(slots_.size()); }

  FrameSlot& Slot(int index) { return *slots_[static_cast<size_t>(index)]; }
  const FrameSlot& Slot(int index) const { return *slots_[static_cast<size_t>(index)]; }

  // Display thread: whether the loader may fill every slot (else kPacedDepth).
  void SetDeep(bool deep);
  int Depth() const { return deep_.load(std::memory_order_acquire) ? SlotCount() : kPacedDepth; }

  // Loading thread: a free slot while fewer than Depth are filled, or
  // kStopping once running is 0.
  int AcquireFreeSlot(const std::atomic<int32_t>& running);
  // Loading thread, after filling: ready = 1, then empty = 0.
  void MarkFilled(int index);
  // Display thread: the slot filled first, or kStopping once running is 0.
  int AcquireFilledSlot(const std::atomic<int32_t>& running);
  // Display thread: the slot filled first, or -1 when none is filled.
  int OldestFilled() const;
  bool AnyFilled() const { return OldestFilled() >= 0; }
  // Every slot is free (any thread).
  bool AllFree() const;
  // Display thread, after showing or dropping: empty = 1 is written last.
  void ReleaseSlot(int index);
  // Any thread while neither engine thread runs.
  void ReleaseAll();
  // Any thread, after clearing a run flag: its waits end now.
  void WakeWaiters();

 private:
  template <typename Ready>
  int WaitForSlot(const std::atomic<int32_t>& running, Ready ready);
  int FilledCount() const;
  // A change a waiter may be looking for: wakes it, and only when one waits.
  void Changed();

  std::vector<std::unique_ptr<FrameSlot>> slots_;
  std::atomic<bool> deep_{false};
  uint32_t fills_ = 0;  // loading thread: slots filled so far
  Mutex waitMutex_;
  int waiters_ GUARDED_BY(waitMutex_) = 0;
  std::condition_variable changed_;
};

}  // namespace varnel
