#pragma once
#include <atomic>
#include <functional>
#include <utility>

namespace varnel {

// What a long job (an index, a scan) looks at between its steps to know that
// it is to give up: a flag that another thread sets; none means it never is.
// A watcher, when given, is called on the job's thread before each look with
// the flag, so that whoever sets the flag can hold the job at a step of its
// own choosing until it has (a test closing a window during an index).
class StopFlag {
 public:
  using Watcher = std::function<void(const std::atomic<bool>& flag)>;

  StopFlag() = default;
  // Implicit: a job given a bare flag (or none) looks at it alone.
  StopFlag(const std::atomic<bool>* flag) : flag_(flag) {}  // NOLINT(google-explicit-constructor)
  StopFlag(const std::atomic<bool>* flag, Watcher watcher) : flag_(flag), watcher_(std::move(watcher)) {}

  bool Requested() const {
    if (!flag_) return false;
    if (watcher_) watcher_(*flag_);
    return flag_->load();
  }

 private:
  const std::atomic<bool>* flag_ = nullptr;
  Watcher watcher_;
};

}  // namespace varnel
