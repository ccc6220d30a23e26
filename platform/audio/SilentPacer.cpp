/*
 * Reports blocks done at the pace of their duration, without a device. Queue lays them end to end
 * in time, and a thread sleeps until the front one is due, then reports it with the mutex
 * released.
 */
#include "platform/audio/SilentPacer.h"

#include <algorithm>

namespace varnel {

SilentPacer::SilentPacer(Duration duration, Done done)
    : duration_(std::move(duration)), done_(std::move(done)), thread_([this] { Run(); }) {}

SilentPacer::~SilentPacer() {
  // Blocks still waiting are reported done before the thread ends.
  Drop();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SilentPacer::Queue(WAVEHDR& header) {
  {
    std::lock_guard lock(mutex_);
    // A block starts when the one before it ends, or now after a pause.
    const auto start = std::max(std::chrono::steady_clock::now(), lastDue_);
    // Two blocks of 100 ms queued at 0 are due at 100 and 200 ms; a third queued at 500 is due at
    // 600.
    lastDue_ = start + duration_(header.dwBufferLength);
    queue_.push_back({&header, start, lastDue_});
  }
  changed_.notify_all();
}

void SilentPacer::Drop() {
  std::deque<Entry> dropped;
  {
    std::unique_lock lock(mutex_);
    dropped.swap(queue_);
    lastDue_ = {};
    // The header being reported may be freed by our caller once we return.
    changed_.wait(lock, [this] { return !reporting_; });
  }
  for (Entry& e : dropped) done_(*e.header);
}

uint64_t SilentPacer::PlayingBytesHeard() const {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return 0;
  const Entry& playing = queue_.front();
  const auto now = std::chrono::steady_clock::now();
  if (now <= playing.start) return 0;
  const uint32_t length = playing.header->dwBufferLength;
  const auto whole = playing.due - playing.start;
  if (now >= playing.due || whole.count() <= 0) return length;
  // A block of 2000 bytes lasting 250 ms counts 800 after 100 ms.
  return static_cast<uint64_t>(static_cast<double>(length) * static_cast<double>((now - playing.start).count()) /
                               static_cast<double>(whole.count()));
}

void SilentPacer::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (queue_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const Entry front = queue_.front();
    if (changed_.wait_until(lock, front.due) != std::cv_status::timeout) continue;
    // A Drop may have taken the mutex between the time-out and this thread's waking.
    if (queue_.empty() || queue_.front().header != front.header) continue;
    queue_.pop_front();
    // Makes Drop wait for the call below, so done_ must not call Drop itself.
    reporting_ = true;
    lock.unlock();
    done_(*front.header);
    lock.lock();
    reporting_ = false;
    changed_.notify_all();
  }
}

}  // namespace varnel
