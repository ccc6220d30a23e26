/*
 * Two slots go back and forth between a filling and a showing thread, each owned according to its
 * pair of flags. A thread checks the flags without the lock first, then sleeps on a condition both
 * sides share. Filling and releasing change the flags before they wake the sleeper.
 */
#include "playback/FramePipeline.h"

#include <chrono>

namespace varnel {

template <typename Ready>
int FramePipeline::WaitForSlot(const std::atomic<int32_t>& running, Ready ready) {
  // A slot ready at once is returned without a look at the run flag, even after a stop.
  for (int index = 0; index < 2; ++index)
    if (ready(index)) return index;
  MutexLock lock(waitMutex_);
  while (running.load(std::memory_order_acquire) == 1) {
    // Looked at under the lock: a change made before the partner's notify
    // (which takes the lock) is either seen here or wakes the wait below.
    for (int index = 0; index < 2; ++index)
      if (ready(index)) return index;
    changed_.wait_for(lock.Native(), std::chrono::milliseconds(kRunFlagPollMs));
  }
  return kStopping;
}

// Taking the lock, though nothing is done under it, waits out a thread between its check and its
// sleep, which would otherwise miss the notify.
void FramePipeline::WakeWaiters() {
  { MutexLock lock(waitMutex_); }
  changed_.notify_all();
}

int FramePipeline::AcquireFreeSlot(const std::atomic<int32_t>& running) {
  return WaitForSlot(running, [this](int i) { return slots_[i].IsFree(); });
}

void FramePipeline::MarkFilled(int index) {
  slots_[index].fillNumber.store(++fills_, std::memory_order_relaxed);
  slots_[index].ready.store(1, std::memory_order_release);
  slots_[index].empty.store(0, std::memory_order_release);
  WakeWaiters();
}

int FramePipeline::OldestFilled() const {
  const bool first = slots_[0].IsFilled();
  const bool second = slots_[1].IsFilled();
  if (first && second) {
    // Fill numbers wrap; the difference tells which came first.
    const uint32_t a = slots_[0].fillNumber.load(std::memory_order_relaxed);
    const uint32_t b = slots_[1].fillNumber.load(std::memory_order_relaxed);
    // With a = 0xFFFFFFFF and b = 0 the difference is -1, so slot 0 came first.
    return static_cast<int32_t>(a - b) < 0 ? 0 : 1;
  }
  return first ? 0 : second ? 1 : -1;
}

int FramePipeline::AcquireFilledSlot(const std::atomic<int32_t>& running) {
  return WaitForSlot(running, [this](int i) { return OldestFilled() == i; });
}

void FramePipeline::ReleaseSlot(int index) {
  FrameSlot& slot = slots_[index];
  slot.size = 0;
  slot.reserved1 = 0;
  slot.reserved2 = 0;
  slot.soundMark = kNoSoundMark;
  slot.fillPanesAfter = false;
  slot.ready.store(0, std::memory_order_release);
  // Between the two stores both flags are 0, and the slot counts as neither free nor filled.
  slot.empty.store(1, std::memory_order_release);
  WakeWaiters();
}

void FramePipeline::ReleaseAll() {
  ReleaseSlot(0);
  ReleaseSlot(1);
}

}  // namespace varnel
