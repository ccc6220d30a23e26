#pragma once
#include <atomic>
#include <cstdint>

namespace varnel {

// Counts of the display thread, for headless players and benchmarks.
// Written on the display thread, read on any.
struct DisplayStatistics {
  std::atomic<uint32_t> shown{0};
  std::atomic<uint32_t> dropped{0};
  std::atomic<uint32_t> skipJumps{0};
};

}  // namespace varnel
