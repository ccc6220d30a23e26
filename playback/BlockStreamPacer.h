#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "playback/MillisecondClock.h"
#include "playback/PlayMode.h"

namespace varnel {

// Holds each block-stream block back until its recording time has come on the
// millisecond clock, at the speed of the play mode. A block carries its time
// to the second only: the blocks of one second are spread over it, as many
// as the last whole second held (until one has been seen, as many as the
// recording holds on average). A jump in the recording far longer than the
// blocks' own distance (the recorder stopped) is not waited for in Play and
// ReversePlay; the fast modes wait through it at their speed, as they do for
// recorder backups.
//
// Wait belongs to the display thread; the requests may come from any thread.
class BlockStreamPacer {
 public:
  explicit BlockStreamPacer(MillisecondClock& clock) : clock_(clock) {}

  // The next block begins a new step (a seek moved the walk).
  void RequestReset() { reset_.fetch_or(kResetStep); }
  // The same, and the number of blocks a second is forgotten as well.
  void RequestResetForRecording() { reset_.fetch_or(kResetStep | kResetRate); }

  // Returns once the block recorded at timeValue (calendar seconds, CalendarSeconds) is due
  // in mode, or at once when keepWaiting says no. The one-shot and idle
  // modes show at once. averagePerSecond: the recording's blocks a second.
  void Wait(int64_t timeValue, uint32_t averagePerSecond, PlayMode mode, int delayIndex, int speedIndex,
            const std::function<bool()>& keepWaiting);

 private:
  void Anchor(int64_t timeMs);
  bool IsGap(int64_t distanceMs) const;

  static constexpr int32_t kResetStep = 1;
  static constexpr int32_t kResetRate = 2;

  MillisecondClock& clock_;
  std::atomic<int32_t> reset_{kResetStep | kResetRate};
  PlayMode lastMode_ = PlayMode::Stop;
  uint32_t refTick_ = 0;
  int64_t refTimeMs_ = 0;
  int64_t lastTimeMs_ = 0;
  int64_t periodMs_ = 0;          // distance of the last two blocks in time; 0 = none yet
  int64_t second_ = 0;            // of the block before
  uint32_t indexInSecond_ = 0;    // blocks of second_ before this one
  bool wholeSecond_ = false;      // the walk came into second_ at its edge
  uint32_t blocksPerSecond_ = 0;  // of the last whole second; 0 = none yet
};

}  // namespace varnel
