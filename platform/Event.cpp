/*
 * A flag under a mutex, with a condition variable to sleep on: Set raises the flag and the wait
 * that sees it lowers it under the same lock, so several Sets before a wait release only one.
 */
#include "platform/Event.h"

#include <chrono>
#include <map>

namespace varnel {

void Event::Set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

void Event::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

bool Event::WaitFor(uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

std::shared_ptr<Event> OpenNamedEvent(const std::string& name) {
  if (name.empty()) return std::make_shared<Event>();
  // The kernel's object namespace, in miniature: names live while held.
  static std::mutex registryMutex;
  static std::map<std::string, std::weak_ptr<Event>> registry;
  std::lock_guard lock(registryMutex);
  // A new name, or one whose event has gone, has an empty weak_ptr here; lock() then gives null
  // and a fresh event takes the slot.
  auto& slot = registry[name];
  if (auto existing = slot.lock()) return existing;
  auto created = std::make_shared<Event>();
  slot = created;
  return created;
}

}  // namespace varnel
