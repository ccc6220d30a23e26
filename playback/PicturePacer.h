#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "playback/MillisecondClock.h"
#include "playback/PlayMode.h"

namespace varnel {

// What the pacing needs to know of one recorder-backup picture.
struct PacedPicture {
  uint32_t fieldCounter;
  uint32_t camera;
  bool ntsc;
};

struct PaceDecision {
  bool show = false;
  // FastForward and Rewind at the higher speeds ask the loader to jump when late.
  uint32_t skipFactor = 0;  // 0 = no jump
};

// Decides whether each recorder-backup picture is due, early or late against
// the millisecond clock, waiting for early pictures and dropping late ones
// until the delay is paid off.
// Decide and the unpaced notes run on the display thread; ResetClock and
// RestartClockAt also on the loading thread (seeks, audio blocks).
class PicturePacer {
 public:
  explicit PicturePacer(MillisecondClock& clock) : clock_(clock) {}

  // refTick, dueTick, lateBy, refFieldCounter and shownMask to 0.
  void ResetClock();
  // The next paced picture restarts the clock from 0.
  void RequestClockRestart() { clockRestart_.store(1); }
  // refTick = dueTick = now, and the step's reference is this field counter.
  void RestartClockAt(uint32_t fieldCounter);
  // A picture drawn without pacing (audio or capture sets the pace).
  void NoteUnpacedPicture(PlayMode mode);

  // keepWaiting is asked between the 1 ms sleeps of an early picture; a false
  // answer (the thread is stopping, the mode changed) ends the wait at once.
  PaceDecision Decide(const PacedPicture& picture, PlayMode mode, int delayIndex, int speedIndex,
                      const std::function<bool()>& keepWaiting);

  PlayMode LastMode() const { return lastMode_.load(); }
  uint32_t LateBy() const { return lateBy_.load(); }

  // Milliseconds of a step of d fields, before any scaling.
  static uint32_t StepDuration(uint32_t fields, bool ntsc);
  static uint32_t ScaleByDelay(uint32_t ms, int delayIndex);
  static uint32_t ScaleBySpeed(uint32_t ms, int speedIndex);

  // With no step seen yet, a camera may be recorded as seldom as this.
  static constexpr uint32_t kLongestPeriodMs = 10000;
  // A step this many times the one before, and of a second or more, is a gap.
  static constexpr uint32_t kGapToPeriod = 8;

 private:
  // A real gap in the recording: the step is far longer than the pictures'
  // own period (the step before). Not a long period: one camera of sixteen
  // recorded once a second still plays in real time.
  bool IsGap(uint32_t fields, bool ntsc) const;

  MillisecondClock& clock_;
  std::atomic<uint32_t> refTick_{0};
  std::atomic<uint32_t> dueTick_{0};
  std::atomic<uint32_t> lateBy_{0};
  std::atomic<uint32_t> refFieldCounter_{0};
  std::atomic<uint32_t> shownMask_{0};
  std::atomic<uint32_t> periodFields_{0};  // field distance of the last step; 0 = none yet
  std::atomic<PlayMode> lastMode_{PlayMode::Stop};
  std::atomic<int32_t> clockRestart_{1};
};

}  // namespace varnel
