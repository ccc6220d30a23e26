#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

namespace varnel {

inline constexpr int32_t kFrameSlotCapacity = 655360;
// A slot's picture that no sound waits for.
inline constexpr uint64_t kNoSoundMark = UINT64_MAX;

// One of the two buffers between the loading and the display thread. The
// loader writes size and buffer before it publishes ready (release); the
// display thread reads them after seeing ready (acquire) and frees the slot
// by writing empty last.
struct FrameSlot {
  std::atomic<int32_t> ready{0};
  std::atomic<int32_t> empty{1};
  int32_t size = 0;
  int32_t capacity = kFrameSlotCapacity;
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  // The audio pass's picture: the output's sample count at which its sound
  // starts. Written by the loader before ready; reset when the slot is freed.
  uint64_t soundMark = kNoSoundMark;
  // Where the record came from (the set's file and the header's offset), and
  // whether the panes are to be filled once it is taken (it is the first
  // record after a seek). Written by the loader before ready.
  int32_t fileIndex = 0;
  uint32_t offset = 0;
  bool fillPanesAfter = false;
  // Written before ready is published; tells the display which slot came first.
  std::atomic<uint32_t> fillNumber{0};
  std::unique_ptr<uint8_t[]> buffer{new uint8_t[kFrameSlotCapacity]()};

  bool IsFree() const {
    return ready.load(std::memory_order_acquire) == 0 && empty.load(std::memory_order_acquire) == 1;
  }
  bool IsFilled() const {
    return ready.load(std::memory_order_acquire) == 1 && empty.load(std::memory_order_acquire) == 0;
  }
};

}  // namespace varnel
