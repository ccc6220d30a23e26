#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "playback/PlayMode.h"

namespace varnel {

// Pictures of the audio pass held back until their sound is heard. The pass
// hands a picture over as soon as its sound is queued, which is the stream's
// latency and the queued blocks (about 0.6 s) before anyone hears it; the
// display thread keeps a copy of the record here, releases the slot so that
// the pass keeps the sound fed, and shows it once the output has played up
// to the picture's own sound.
//
// Threads: everything belongs to the display thread but Empty, which any
// thread may ask (the loading thread, before it pauses at the end).
class SoundHeldPictures {
 public:
  // A picture is shown at the latest this long after it was held, whatever
  // the output says: a little more than the longest lead of the sound.
  static constexpr std::chrono::milliseconds kLongestHold{1500};
  // Held records beyond this many bytes wait for room instead.
  static constexpr size_t kMaxHeldBytes = 16u << 20;

  struct Picture {
    std::vector<uint8_t> record;
    uint64_t soundMark = 0;  // the output's sample count at which it is due
    PlayMode mode = PlayMode::Play;
    std::chrono::steady_clock::time_point heldAt;
  };

  bool Empty() const { return count_.load(std::memory_order_acquire) == 0; }
  bool HasRoom() const { return heldBytes_ < kMaxHeldBytes; }
  void Hold(const uint8_t* record, int32_t size, uint64_t soundMark, PlayMode mode,
            std::chrono::steady_clock::time_point now);
  // The oldest picture once it is due: its sound heard, or held for the longest.
  const Picture* Due(uint64_t heardSamples, std::chrono::steady_clock::time_point now) const;
  // How long a picture takes from its release to the screen (decoding and
  // drawing), as last seen: pictures are released that much before their
  // sound. Capped, so that a display that cannot keep up does not release
  // everything at once.
  std::chrono::microseconds ShowingTime() const { return showingTime_; }
  void NoteShowingTime(std::chrono::steady_clock::duration took);
  const Picture* Oldest() const { return held_.empty() ? nullptr : &held_.front(); }
  void PopOldest();
  void Clear();

 private:
  std::deque<Picture> held_;
  std::vector<std::vector<uint8_t>> spare_;  // buffers of shown pictures, used again
  size_t heldBytes_ = 0;
  std::chrono::microseconds showingTime_{0};
  std::atomic<size_t> count_{0};
};

}  // namespace varnel
