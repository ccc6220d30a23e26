#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/audio/WaveFormat.h"

namespace varnel {

// An open waveform output in the shape of the platform's waveOut calls: a
// header is prepared, written (queued), marked WHDR_DONE by the device's
// thread once played, and unprepared; Reset drops what is queued; Close ends
// the device. After Reset or Close the device never reads a header's buffer
// again, so its owner may free it.
//
// Threads: one writer thread calls Write and the waits; Prepare, Unprepare,
// Reset and Close belong to the owner's thread while the writer is not
// writing. WHDR_DONE is set on the device's own thread.
class WaveOutDevice {
 public:
  explicit WaveOutDevice(const WAVEFORMATEX& format) : format_(format) {}
  virtual ~WaveOutDevice() = default;
  WaveOutDevice(const WaveOutDevice&) = delete;
  WaveOutDevice& operator=(const WaveOutDevice&) = delete;

  MMRESULT PrepareHeader(WAVEHDR& header);
  // StillPlaying while the header is queued.
  MMRESULT UnprepareHeader(WAVEHDR& header);
  MMRESULT Write(WAVEHDR& header);
  // Every queued header is marked done and its samples dropped.
  MMRESULT Reset();
  // Queued blocks are dropped as by Reset; what was played is let out to the
  // end first. The device is unusable afterwards.
  MMRESULT Close();

  // Blocks until header is done. Gives up, false, once keepWaiting (when
  // given) answers false; it is asked every few milliseconds. A device that makes no progress for a while is taken for
  // dead: its queue is dropped and it goes on in silence, so no writer hangs.
  bool WaitForDone(const WAVEHDR& header, const std::function<bool()>& keepWaiting = {});
  const WAVEFORMATEX& Format() const { return format_; }
  // Bytes of every block done since the opening, played or dropped: the
  // sound's own clock. Any thread.
  uint64_t DoneBytes() const { return doneBytes_.load(); }
  // Bytes handed to the device that a listener has heard by now, or that
  // were dropped: the point of the sound reached, finer than DoneBytes for a
  // device that takes blocks ahead of playing them. Any thread while the
  // device is open.
  virtual uint64_t HeardBytes() const { return DoneBytes(); }
  // The time a block of bytes plays for.
  std::chrono::microseconds Duration(uint32_t bytes) const;

 protected:
  // The device's side of the calls above. Queue hands a written header to the
  // device; Drop must leave nothing of the queue to be read again (each
  // header marked done); Finish closes what Drop left. GiveUp makes a device
  // that stopped answering silent (Drop is the default).
  virtual void Queue(WAVEHDR& header) = 0;
  virtual void Drop() = 0;
  virtual void Finish() = 0;
  virtual void GiveUp() { Drop(); }

  // A header played or dropped: any thread, waiters wake.
  void MarkDone(WAVEHDR& header);

 private:
  WAVEFORMATEX format_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t doneCount_ = 0;  // under mutex_: the waits' sign of progress
  std::atomic<int32_t> queued_{0};
  std::atomic<uint64_t> doneBytes_{0};
  bool closed_ = false;
};

}  // namespace varnel
