#pragma once
#include <cstdint>

namespace varnel {

// Where each picture of one camera falls in a clip that keeps the
// recording's time, in milliseconds from the clip's first picture. The
// recorders stamp whole seconds, so the pictures of one second are spread
// over it by the camera's pace, learnt from the last whole second seen;
// before one is seen (the clip's first seconds) they follow each other
// firstSpacingMs apart. A clock set back carries on one step after the
// picture before, so the clip never runs backwards.
class ClipClock {
 public:
  explicit ClipClock(int64_t firstSpacingMs) : firstSpacingMs_(firstSpacingMs > 0 ? firstSpacingMs : 1) {}

  // The place of the next picture, stamped second (calendar seconds).
  int64_t Place(int64_t second);

 private:
  int64_t Step() const { return perSecond_ > 0 ? 1000 / perSecond_ : firstSpacingMs_; }

  const int64_t firstSpacingMs_;
  bool started_ = false;
  int64_t originSecond_ = 0;  // the second at originMs_
  int64_t originMs_ = 0;
  int64_t current_ = 0;        // the second of the picture before
  bool currentWhole_ = false;  // whether current_ is seen from its start
  int64_t inCurrent_ = 0;      // pictures of current_ so far
  int64_t perSecond_ = 0;      // pictures in the last whole second; 0 = none yet
  int64_t lastMs_ = 0;
};

}  // namespace varnel
