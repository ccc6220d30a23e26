#pragma once
#include <atomic>
#include <cstdint>

#include "platform/com/HResult.h"

namespace varnel {

// What keeps a module loaded: its live objects and the locks containers took
// through IClassFactory::LockServer. Any thread.
class ModuleLockCount {
 public:
  void Lock() { count_.fetch_add(1, std::memory_order_relaxed); }
  void Unlock() { count_.fetch_sub(1, std::memory_order_acq_rel); }
  uint32_t Count() const { return count_.load(std::memory_order_acquire); }
  // DllCanUnloadNow's answer.
  HRESULT CanUnloadNow() const { return Count() == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<uint32_t> count_{0};
};

// Holds the module for the life of one object.
class ModuleLockHold {
 public:
  explicit ModuleLockHold(ModuleLockCount& count) : count_(count) { count_.Lock(); }
  ~ModuleLockHold() { count_.Unlock(); }
  ModuleLockHold(const ModuleLockHold&) = delete;
  ModuleLockHold& operator=(const ModuleLockHold&) = delete;

 private:
  ModuleLockCount& count_;
};

}  // namespace varnel
