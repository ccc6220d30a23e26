#include "playback/SoundHeldPictures.h"

#include <algorithm>

namespace varnel {
namespace {

// Enough buffers kept for a second of pictures without a new allocation;
// an unusually large one is let go rather than kept idle.
constexpr size_t kMaxSpareBuffers = 64;
constexpr size_t kMaxSpareBufferBytes = 128u << 10;
constexpr std::chrono::microseconds kLongestShowingTime{250'000};

}  // namespace

void SoundHeldPictures::Hold(const uint8_t* record, int32_t size, uint64_t soundMark, PlayMode mode,
                             std::chrono::steady_clock::time_point now) {
  Picture picture;
  if (!spare_.empty()) {
    picture.record = std::move(spare_.back());
    spare_.pop_back();
  }
  const size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
  picture.record.assign(record, record + bytes);
  picture.soundMark = soundMark;
  picture.mode = mode;
  picture.heldAt = now;
  heldBytes_ += bytes;
  held_.push_back(std::move(picture));
  count_.store(held_.size(), std::memory_order_release);
}

const SoundHeldPictures::Picture* SoundHeldPictures::Due(uint64_t heardSamples,
                                                         std::chrono::steady_clock::time_point now) const {
  const Picture* oldest = Oldest();
  if (!oldest) return nullptr;
  if (oldest->soundMark <= heardSamples || now - oldest->heldAt >= kLongestHold) return oldest;
  return nullptr;
}

void SoundHeldPictures::NoteShowingTime(std::chrono::steady_clock::duration took) {
  const auto sample = std::clamp(std::chrono::duration_cast<std::chrono::microseconds>(took),
                                 std::chrono::microseconds{0}, kLongestShowingTime);
  // A running mean over the last ten or so pictures: steady, yet following a machine that slows.
  showingTime_ = showingTime_ == std::chrono::microseconds{0} ? sample : (showingTime_ * 9 + sample) / 10;
}

void SoundHeldPictures::PopOldest() {
  if (held_.empty()) return;
  Picture& oldest = held_.front();
  heldBytes_ -= oldest.record.size();
  if (spare_.size() < kMaxSpareBuffers && oldest.record.capacity() <= kMaxSpareBufferBytes)
    spare_.push_back(std::move(oldest.record));
  held_.pop_front();
  count_.store(held_.size(), std::memory_order_release);
}

void SoundHeldPictures::Clear() {
  while (!held_.empty()) PopOldest();
}

}  // namespace varnel
