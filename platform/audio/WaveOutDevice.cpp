#include "platform/audio/WaveOutDevice.h"

namespace varnel {
namespace {

// Far longer than any block the player queues (at most about 2 s): a device
// that finishes nothing for so long is not going to.
constexpr auto kStallAllowance = std::chrono::seconds(3);
// How soon a wait notices that its writer is asked to stop.
constexpr auto kStopCheck = std::chrono::milliseconds(5);

}  // namespace

std::chrono::microseconds WaveOutDevice::Duration(uint32_t bytes) const {
  const uint64_t rate = format_.nAvgBytesPerSec ? format_.nAvgBytesPerSec : 1;
  return std::chrono::microseconds(uint64_t{bytes} * 1000000 / rate);
}

MMRESULT WaveOutDevice::PrepareHeader(WAVEHDR& header) {
  if (!header.lpData && header.dwBufferLength) return MMRESULT::InvalidParameter;
  header.dwFlags.fetch_or(WHDR_PREPARED);
  return MMRESULT::NoError;
}

MMRESULT WaveOutDevice::UnprepareHeader(WAVEHDR& header) {
  if (header.dwFlags.load() & WHDR_INQUEUE) return MMRESULT::StillPlaying;
  header.dwFlags.fetch_and(~WHDR_PREPARED);
  return MMRESULT::NoError;
}

MMRESULT WaveOutDevice::Write(WAVEHDR& header) {
  const uint32_t flags = header.dwFlags.load();
  if (!(flags & WHDR_PREPARED)) return MMRESULT::Unprepared;
  if (flags & WHDR_INQUEUE) return MMRESULT::StillPlaying;
  if (closed_) return MMRESULT::InvalidParameter;
  header.dwFlags.store((flags & ~WHDR_DONE) | WHDR_INQUEUE);
  queued_.fetch_add(1);
  Queue(header);
  return MMRESULT::NoError;
}

void WaveOutDevice::MarkDone(WAVEHDR& header) {
  {
    std::lock_guard lock(mutex_);
    // Counted before the flag: once done, the writer may refill the header.
    doneBytes_.fetch_add(header.dwBufferLength);
    header.dwFlags.store((header.dwFlags.load() & ~WHDR_INQUEUE) | WHDR_DONE);
    ++doneCount_;
  }
  queued_.fetch_sub(1);
  changed_.notify_all();
}

MMRESULT WaveOutDevice::Reset() {
  if (queued_.load() > 0) Drop();
  return MMRESULT::NoError;
}

MMRESULT WaveOutDevice::Close() {
  if (closed_) return MMRESULT::NoError;
  Reset();
  Finish();
  closed_ = true;
  return MMRESULT::NoError;
}

bool WaveOutDevice::WaitForDone(const WAVEHDR& header, const std::function<bool()>& keepWaiting) {
  std::unique_lock lock(mutex_);
  auto lastProgress = std::chrono::steady_clock::now();
  uint64_t seen = doneCount_;
  while (!(header.dwFlags.load() & WHDR_DONE)) {
    if (keepWaiting && !keepWaiting()) return false;
    // The device wakes the wait; the short slice only serves the stop request.
    changed_.wait_for(lock, keepWaiting ? std::chrono::milliseconds(kStopCheck) : std::chrono::milliseconds(250));
    const auto now = std::chrono::steady_clock::now();
    if (doneCount_ != seen) {
      seen = doneCount_;
      lastProgress = now;
    } else if (now - lastProgress > kStallAllowance) {
      lock.unlock();
      GiveUp();
      lock.lock();
      lastProgress = now;
    }
  }
  return true;
}

}  // namespace varnel
