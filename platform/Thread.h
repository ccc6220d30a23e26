#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Event.h"

namespace varnel {

// Exit code of a thread that has not ended yet.
inline constexpr uint32_t kStillActive = 259;
// Exit code recorded for a thread that did not end within the stop handshake.
inline constexpr uint32_t kAbandonedExitCode = 0xFFFF00;

// One worker thread. Threads are never killed: a thread that outlives the stop
// handshake is marked abandoned and still joined by the destructor, so that
// everything it touches stays alive until it has really ended.
// Start, Join and the destructor belong to the owner's thread; the queries may
// be called from any thread.
class Thread {
 public:
  using Body = std::function<uint32_t()>;

  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // false when a thread of this object is still running or cannot be started.
  bool Start(const std::string& name, Body body);
  bool Started() const { return state_ != nullptr; }
  // The body has been entered.
  bool HasBegun() const;
  bool HasEnded() const;
  // kStillActive while running; kAbandonedExitCode once abandoned.
  uint32_t ExitCode() const;
  void MarkAbandoned();
  // Waits for the thread to end and forgets it.
  void Join();

 private:
  struct State {
    std::atomic<bool> begun{false};
    std::atomic<bool> ended{false};
    std::atomic<uint32_t> exitCode{kStillActive};
    std::atomic<bool> abandoned{false};
  };
  std::shared_ptr<State> state_;
  std::thread thread_;
};

using SleepFunction = std::function<void(uint32_t milliseconds)>;

// The stop handshake every engine thread obeys: clear the run flag, signal the
// thread's event and look for its end for 10 ms and 49 intervals of 50 ms
// (about 2.5 s), a look after each millisecond slept, so that the stop ends
// as soon as the thread has. A thread still running after that is reported
// and abandoned (not killed).
// The sleep is injectable so that a user-interface thread can go on handling
// sent messages while it waits, and tests need not wait in real time.
// Returns the thread's exit code (kAbandonedExitCode when abandoned).
uint32_t StopThreadHandshake(std::atomic<int32_t>& runFlag, Event& wake, Thread& thread, const SleepFunction& sleep);
// The wait of an engine thread's start before its owner goes on: until the
// thread runs, mostMs at the most, a millisecond slept at a time.
void WaitForThreadStart(const Thread& thread, uint32_t mostMs, const SleepFunction& sleep);
uint32_t StopThreadHandshake(std::atomic<int32_t>& runFlag, Event& wake, Thread& thread);

}  // namespace varnel
