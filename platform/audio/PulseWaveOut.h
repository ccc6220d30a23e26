#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Result.h"
#include "platform/audio/SilentPacer.h"
#include "platform/audio/WaveOutDevice.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace varnel {

// A waveform output on the default sink of the PulseAudio (or PipeWire)
// server, through the asynchronous client API on its own main-loop thread.
// Every wait for the server has a time-out. A block is done once the server
// has taken all of its samples; the server asks for samples only as it plays,
// about 250 ms ahead, so blocks are done at the pace of the sound. When the
// server or the stream fails later, the queue is dropped and the output goes
// on in silence, still keeping time.
class PulseWaveOut final : public WaveOutDevice {
 public:
  // The output, or why not: TimedOut when no server answers in time,
  // Unavailable when it refuses the stream.
  static Result<std::unique_ptr<PulseWaveOut>> Open(const WAVEFORMATEX& format);
  ~PulseWaveOut() override;
  // The server's own count of the samples played at its sink, with what was
  // dropped before it reached the server.
  uint64_t HeardBytes() const override;

 protected:
  void Queue(WAVEHDR& header) override;
  void Drop() override;
  void Finish() override;
  void GiveUp() override;

 private:
  explicit PulseWaveOut(const WAVEFORMATEX& format);
  Result<void> Connect();
  void Teardown();
  // The rest run on the main-loop thread or with its lock held.
  void Feed();
  // What is still queued here marked done, counted as dropped.
  void DropQueue();
  void Fail(const std::string& reason);
  std::string LastError() const;
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, size_t bytes, void* self);
  static void OnDrained(pa_stream* stream, int success, void* self);

  void Notify();
  template <typename Predicate>
  bool Await(Predicate predicate, std::chrono::milliseconds timeout) {
    std::unique_lock lock(eventMutex_);
    return eventChanged_.wait_for(lock, timeout, predicate);
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;

  struct Pending {
    WAVEHDR* header;
    uint32_t taken;  // bytes the server already has
  };
  std::deque<Pending> queue_;         // under the main-loop lock
  bool written_ = false;              // under the main-loop lock: samples since the last flush
  uint64_t droppedBeforeServer_ = 0;  // under the main-loop lock
  bool opened_ = false;
  std::atomic<bool> failed_{false};
  std::unique_ptr<SilentPacer> silence_;  // the writer's, once failed

  std::mutex eventMutex_;
  std::condition_variable eventChanged_;
  std::atomic<int> contextState_{0};
  std::atomic<int> streamState_{0};
  std::atomic<bool> drained_{false};
};

}  // namespace varnel
