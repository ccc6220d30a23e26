#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace varnel {

// An auto-reset event: Set wakes one waiter (or the next one to wait), and the
// event returns to not-signalled as that waiter goes.
// Any thread may call any operation.
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  void Wait();
  // true when signalled, false when the time ran out.
  bool WaitFor(uint32_t milliseconds);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

// Process-wide named events: the same name gives the same event for as long as
// anyone holds it, as the engine threads expect of "Data Load", "Data Display"
// and "PreLoad". An empty name gives a fresh unnamed event.
std::shared_ptr<Event> OpenNamedEvent(const std::string& name);

}  // namespace varnel
