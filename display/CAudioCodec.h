#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ThreadSafety.h"
#include "platform/audio/WaveOutDevice.h"

namespace varnel {

// Plays the recorders' 8-bit mono sound (µ-law or unsigned linear, 8,008
// samples a second). Samples handed over gather in a staging buffer and go
// to the device as one block as soon as more than 1,024 bytes have gathered;
// three blocks can be queued at a time. When all three are still playing,
// the next block waits for the first of them, and its writer (the loading
// thread) with it: the sound's pace sets the pace of the audio playback pass.
// There is no thread of its own.
//
// The player holds four (AudioOutputs); all are opened with the recording's
// format and only the first receives samples.
//
// Threads: WriteSamples, PlayStaged and WaitUntilPlayed on the writer (the
// loading thread); OpenOutput and CloseOutput on another. CloseOutput may
// come while the writer waits for the queue: the wait ends and the writer
// leaves before anything is freed.
class CAudioCodec {
 public:
  static constexpr uint32_t kSamplesPerSecond = 8008;
  static constexpr uint32_t kBufferBytes = 16384;
  // Staged samples are queued once there are more than this many.
  static constexpr uint32_t kBlockThreshold = 1024;
  static constexpr int kQueueEntries = 3;

  using DeviceOpener = std::function<std::unique_ptr<WaveOutDevice>(const WAVEFORMATEX&)>;

  // The output through the wave mapper (the sound server, or silence).
  CAudioCodec();
  // Tests give a device of their own.
  explicit CAudioCodec(DeviceOpener opener);
  virtual ~CAudioCodec();
  CAudioCodec(const CAudioCodec&) = delete;
  CAudioCodec& operator=(const CAudioCodec&) = delete;

  // formatCode 7 (µ-law) or 1 (unsigned 8-bit linear). window is kept for the
  // callers' sake: no notification is asked of the device. Always 1.
  int OpenOutput(uintptr_t window, uint16_t formatCode);
  // Stages n samples and queues a block when enough have gathered, waiting
  // for a free queue entry. The wait ends early, dropping the staged
  // samples, once keepWaiting (when given) reads 0: the writer is asked to
  // stop. Always 0.
  int WriteSamples(uint32_t n, const uint8_t* samples, const std::atomic<int32_t>* keepWaiting = nullptr);
  // The queue stopped and every buffer freed; 1, also when already closed.
  int CloseOutput();

  // The staged samples, however few, queued as a block (the end of a recording).
  void PlayStaged(const std::atomic<int32_t>* keepWaiting = nullptr);
  // Waits until every queued block has been played; false when keepWaiting
  // ended the wait.
  bool WaitUntilPlayed(const std::atomic<int32_t>* keepWaiting = nullptr);
  // Read unlocked by the thread that opens and closes, the only one that
  // changes it; the writer reads it under its lock.
  bool IsOpen() const NO_THREAD_SAFETY_ANALYSIS { return staging_ != nullptr; }
  // Samples the device has played (or dropped) since the opening; a
  // measure of the sound's progress for any thread while the output is open.
  uint64_t PlayedSamples() const;
  // Samples handed to WriteSamples since the opening (the writer's count):
  // a picture whose sound starts at that count is due once HeardSamples
  // reaches it.
  uint64_t HandedSamples() const { return handed_.load(); }
  // Samples handed over that the listener has heard by now, or that were
  // dropped; never more than HandedSamples. Any thread; while the output is
  // being closed it answers HandedSamples, so nobody waits for a sound
  // that is going away.
  uint64_t HeardSamples() const;

 private:
  void QueueStaged(const std::atomic<int32_t>* keepWaiting) REQUIRES(writing_);
  void Close() REQUIRES(writing_);

  DeviceOpener opener_;
  std::array<std::unique_ptr<WAVEHDR>, kQueueEntries> headers_ GUARDED_BY(writing_);
  // Changed under both locks, read under either.
  std::unique_ptr<WaveOutDevice> device_;
  WAVEFORMATEX format_ GUARDED_BY(writing_){};
  int32_t stagedBytes_ GUARDED_BY(writing_) = 0;
  std::unique_ptr<uint8_t[]> staging_ GUARDED_BY(writing_);
  std::array<std::unique_ptr<uint8_t[]>, kQueueEntries> blockBuffers_ GUARDED_BY(writing_);
  std::array<int32_t, kQueueEntries> blockLengths_ GUARDED_BY(writing_){};
  int32_t nextBlock_ GUARDED_BY(writing_) = 0;

  std::atomic<uint64_t> handed_{0};
  std::atomic<uint64_t> droppedStaged_{0};  // handed, never queued to the device

  // Held by the writer while it uses the buffers; closing_ ends its wait.
  Mutex writing_;
  // Held while device_ changes, and by other threads' looks at it.
  mutable std::mutex deviceMutex_;
  std::atomic<bool> closing_{false};
};

}  // namespace varnel
