#include "display/CAudioCodec.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/WaveOut.h"

namespace varnel {
CAudioCodec::CAudioCodec() : CAudioCodec(OpenWaveOut) {}

CAudioCodec::CAudioCodec(DeviceOpener opener) : opener_(std::move(opener)) {}

CAudioCodec::~CAudioCodec() { CloseOutput(); }

int CAudioCodec::OpenOutput(uintptr_t /*window*/, uint16_t formatCode) {
  if (IsOpen()) CloseOutput();
  MutexLock lock(writing_);
  format_ = {};
  format_.wFormatTag = formatCode;
  format_.nChannels = 1;
  format_.nSamplesPerSec = kSamplesPerSecond;
  format_.nAvgBytesPerSec = kSamplesPerSecond;
  format_.nBlockAlign = 1;
  format_.wBitsPerSample = 8;
  format_.cbSize = 0;
  for (auto& header : headers_) {
    header = std::make_unique<WAVEHDR>();
    header->dwFlags.store(WHDR_DONE);  // each entry starts free
  }
  staging_ = std::make_unique<uint8_t[]>(kBufferBytes);
  for (auto& buffer : blockBuffers_) buffer = std::make_unique<uint8_t[]>(kBufferBytes);
  blockLengths_ = {};
  stagedBytes_ = 0;
  handed_.store(0);
  droppedStaged_.store(0);
  // An output that cannot be opened drops what it is given instead of waiting for ever.
  std::lock_guard deviceLock(deviceMutex_);
  device_ = opener_ ? opener_(format_) : nullptr;
  return 1;
}

int CAudioCodec::WriteSamples(uint32_t n, const uint8_t* samples, const std::atomic<int32_t>* keepWaiting) {
  MutexLock lock(writing_);
  if (!IsOpen()) return 0;
  // A hand-off beyond the staging buffer's room is cut there; the pass
  // hands over at most 255 samples at a time, far below it.
  const uint32_t take = std::min<uint32_t>(n, kBufferBytes - static_cast<uint32_t>(stagedBytes_));
  std::memcpy(staging_.get() + stagedBytes_, samples, take);
  stagedBytes_ += static_cast<int32_t>(take);
  handed_.fetch_add(take);
  if (static_cast<uint32_t>(stagedBytes_) <= kBlockThreshold) return 0;
  QueueStaged(keepWaiting);
  return 0;
}

void CAudioCodec::PlayStaged(const std::atomic<int32_t>* keepWaiting) {
  MutexLock lock(writing_);
  if (IsOpen() && stagedBytes_ > 0) QueueStaged(keepWaiting);
}

void CAudioCodec::QueueStaged(const std::atomic<int32_t>* keepWaiting) {
  const int i = nextBlock_;
  WAVEHDR& header = *headers_[i];
  const auto stillWanted = [&] { return !closing_.load() && (!keepWaiting || keepWaiting->load()); };
  if (!device_ || !device_->WaitForDone(header, stillWanted)) {
    // No device, or the writer stops: these samples are not played.
    droppedStaged_.fetch_add(static_cast<uint64_t>(stagedBytes_));
    stagedBytes_ = 0;
    return;
  }
  std::memcpy(blockBuffers_[i].get(), staging_.get(), static_cast<size_t>(stagedBytes_));
  blockLengths_[i] = stagedBytes_;
  header.lpData = blockBuffers_[i].get();
  header.dwBufferLength = static_cast<uint32_t>(blockLengths_[i]);
  header.dwFlags.store(0);
  device_->PrepareHeader(header);
  device_->Write(header);
  stagedBytes_ = 0;
  nextBlock_ = (i + 1) % kQueueEntries;
}

bool CAudioCodec::WaitUntilPlayed(const std::atomic<int32_t>* keepWaiting) {
  MutexLock lock(writing_);
  if (!device_) return true;
  const auto stillWanted = [&] { return !closing_.load() && (!keepWaiting || keepWaiting->load()); };
  for (auto& header : headers_)
    if (header && !device_->WaitForDone(*header, stillWanted)) return false;
  return true;
}

uint64_t CAudioCodec::PlayedSamples() const {
  // One byte a sample in both of the recorders' formats.
  std::lock_guard lock(deviceMutex_);
  return device_ ? device_->DoneBytes() : 0;
}

uint64_t CAudioCodec::HeardSamples() const {
  const uint64_t handed = handed_.load();
  std::unique_lock lock(deviceMutex_, std::try_to_lock);
  if (!lock.owns_lock() || !device_) return handed;
  return std::min(handed, droppedStaged_.load() + device_->HeardBytes());
}

int CAudioCodec::CloseOutput() {
  closing_.store(true);
  {
    MutexLock lock(writing_);
    Close();
  }
  closing_.store(false);
  return 1;
}

void CAudioCodec::Close() {
  std::lock_guard deviceLock(deviceMutex_);
  if (device_) {
    // The device lets go of every queued block before its buffers go.
    device_->Reset();
    for (auto& header : headers_)
      if (header) device_->UnprepareHeader(*header);
    device_->Close();
    device_.reset();
  }
  for (auto& header : headers_) header.reset();
  staging_.reset();
  for (auto& buffer : blockBuffers_) buffer.reset();
  stagedBytes_ = 0;
}

}  // namespace varnel
