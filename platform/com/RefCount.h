#pragma once
#include <atomic>
#include <cstdint>

namespace varnel {

// The reference count of one object; starts at 1 for the reference its maker
// holds. Release returns the count left, 0 when the object must go.
class RefCount {
 public:
  uint32_t AddRef() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<uint32_t> count_{1};
};

}  // namespace varnel
