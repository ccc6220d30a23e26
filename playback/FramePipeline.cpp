#include "playback/FramePipeline.h"

#include <chrono>

namespace varnel {

void FramePipeline::SetSlotCount(int count) {
  if (count < kPacedDepth) count = kPacedDepth;
  while (SlotCount() > count) slots_.pop_back();
  while (SlotCount() < count) slots_.push_back(std::make_unique<FrameSlot>());
  ReleaseAll();
}

template <typename Ready>
int FramePipeline::WaitForSlot(const std::atomic<int32_t>& running, Ready ready) {
  if (const int index = ready(); index >= 0) return index;
  MutexLock lock(waitMutex_);
  ++waiters_;
  int found = kStopping;
  while (running.load(std::memory_order_acquire) == 1) {
    // Looked at under the lock: a change made before the partner's notify
    // (which takes the lock) is either seen here or wakes the wait below.
    if (const int index = ready(); index >= 0) {
      found = index;
      break;
    }
    changed_.wait_for(lock.Native(), std::chrono::milliseconds(kRunFlagPollMs));
  }
  --waiters_;
  return found;
}

void FramePipeline::Changed() {
  MutexLock lock(waitMutex_);
  if (waiters_ > 0) changed_.notify_all();
}

void FramePipeline::WakeWaiters() { Changed(); }

void FramePipeline::SetDeep(bool deep) {
  if (deep_.exchange(deep, std::memory_order_acq_rel) != deep && deep) Changed();
}

int FramePipeline::FilledCount() const {
  int filled = 0;
  for (const auto& slot : slots_) filled += slot->IsFree() ? 0 : 1;
  return filled;
}

int FramePipeline::AcquireFreeSlot(const std::atomic<int32_t>& running) {
  return WaitForSlot(running, [this] {
    if (FilledCount() >= Depth()) return -1;
    for (int i = 0; i < SlotCount(); ++i)
      if (Slot(i).IsFree()) return i;
    return -1;
  });
}

void FramePipeline::MarkFilled(int index) {
  FrameSlot& slot = Slot(index);
  slot.fillNumber.store(++fills_, std::memory_order_relaxed);
  slot.ready.store(1, std::memory_order_release);
  slot.empty.store(0, std::memory_order_release);
  Changed();
}

int FramePipeline::OldestFilled() const {
  int oldest = -1;
  uint32_t oldestNumber = 0;
  for (int i = 0; i < SlotCount(); ++i) {
    if (!Slot(i).IsFilled()) continue;
    // Fill numbers wrap; the difference tells which came first.
    const uint32_t number = Slot(i).fillNumber.load(std::memory_order_relaxed);
    if (oldest < 0 || static_cast<int32_t>(number - oldestNumber) < 0) {
      oldest = i;
      oldestNumber = number;
    }
  }
  return oldest;
}

bool FramePipeline::AllFree() const {
  for (const auto& slot : slots_)
    if (!slot->IsFree()) return false;
  return true;
}

int FramePipeline::AcquireFilledSlot(const std::atomic<int32_t>& running) {
  return WaitForSlot(running, [this] { return OldestFilled(); });
}

void FramePipeline::ReleaseSlot(int index) {
  FrameSlot& slot = Slot(index);
  slot.size = 0;
  slot.reserved1 = 0;
  slot.reserved2 = 0;
  slot.soundMark = kNoSoundMark;
  slot.fillPanesAfter = false;
  slot.ready.store(0, std::memory_order_release);
  slot.empty.store(1, std::memory_order_release);
  Changed();
}

void FramePipeline::ReleaseAll() {
  for (int i = 0; i < SlotCount(); ++i) ReleaseSlot(i);
}

}  // namespace varnel
