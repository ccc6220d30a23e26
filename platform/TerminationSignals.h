#pragma once
#include <functional>
#include <list>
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

// What must be finished before the process ends on a signal, wherever the
// watch is: a part of the program that a watch's owner cannot reach (a
// control loaded from a module) registers it here, and the active watch
// runs every hook on its thread before its own onSignal. A hook runs while
// it lives; its end waits for a running call.
class TerminationHook {
 public:
  explicit TerminationHook(std::function<void()> finish);
  ~TerminationHook();
  TerminationHook(const TerminationHook&) = delete;
  TerminationHook& operator=(const TerminationHook&) = delete;

 private:
  std::list<std::function<void()>>::iterator entry_;
};

}  // namespace varnel
