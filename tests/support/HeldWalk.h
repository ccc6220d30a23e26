#pragma once
#include <atomic>
#include <cstdint>

#include "playback/LoadObserver.h"
#include "tests/support/WaitUntil.h"

namespace varnel::test {

// Holds the loading thread at its hand-overs while held: a play of a short
// recording cannot reach its end, and pause, before a window slowed down by
// a sanitizer or a loaded machine has looked at it.
class HeldWalk final : public LoadObserver {
 public:
  void OnHandOver(const FrameSlot&, int, uint32_t) override {
    WaitUntil([this] { return !held.load(); });
  }
  std::atomic<bool> held{false};
};

}  // namespace varnel::test
