#pragma once
#include <functional>
#include <thread>

namespace varnel {

// Turns SIGINT and SIGTERM into a call of onSignal(signal) on a thread of
// its own, where ordinary code may run (closing files, posting a quit),
// which a signal handler may not. The previous handlers come back when the
// watch ends. One watch at a time in a process.
class TerminationWatch {
 public:
  explicit TerminationWatch(std::function<void(int)> onSignal);
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // false when the handlers could not be installed (another watch is active).
  bool Active() const { return active_; }

 private:
  std::function<void(int)> onSignal_;
  std::thread watcher_;
  bool active_ = false;
};

}  // namespace varnel
