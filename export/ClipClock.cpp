#include "export/ClipClock.h"

#include <algorithm>

namespace varnel {

int64_t ClipClock::Place(int64_t second) {
  if (!started_) {
    started_ = true;
    originSecond_ = current_ = second;
    currentWhole_ = false;  // the clip may start part-way into its first second
  } else if (second < current_) {
    originMs_ = lastMs_ + Step();
    originSecond_ = current_ = second;
    currentWhole_ = false;
    inCurrent_ = 0;
  } else if (second > current_) {
    if (currentWhole_ && second == current_ + 1) perSecond_ = inCurrent_;
    // A second after a gap may have been cut by it; the one after it is whole.
    currentWhole_ = second == current_ + 1;
    current_ = second;
    inCurrent_ = 0;
  }
  const int64_t within = perSecond_ > 0 ? inCurrent_ * 1000 / perSecond_ : inCurrent_ * firstSpacingMs_;
  ++inCurrent_;
  lastMs_ = originMs_ + (second - originSecond_) * 1000 + std::min<int64_t>(within, 999);
  return lastMs_;
}

}  // namespace varnel
