#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/audio/WaveFormat.h"

namespace varnel {

// Plays blocks in silence: each is reported done when it would have finished
// playing, one after the other from the moment it was queued, so that a
// writer paced by the device keeps real time without a sound card.
// Queue and Drop may be called from any thread; done runs on the pacer's own.
class SilentPacer {
 public:
  using Done = std::function<void(WAVEHDR&)>;
  using Duration = std::function<std::chrono::microseconds(uint32_t bytes)>;

  SilentPacer(Duration duration, Done done);
  ~SilentPacer();
  SilentPacer(const SilentPacer&) = delete;
  SilentPacer& operator=(const SilentPacer&) = delete;

  void Queue(WAVEHDR& header);
  // Every queued header reported done at once.
  void Drop();
  // Bytes of the block now playing that have been played so far: the part
  // of the sound heard that the blocks done do not count yet. Any thread.
  uint64_t PlayingBytesHeard() const;

 private:
  struct Entry {
    WAVEHDR* header;
    std::chrono::steady_clock::time_point start, due;
  };
  void Run();

  Duration duration_;
  Done done_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  std::chrono::steady_clock::time_point lastDue_{};
  bool stopping_ = false;
  bool reporting_ = false;  // done_ runs for a header already taken off the queue
  std::thread thread_;      // last: started once everything it uses exists
};

}  // namespace varnel
