/*
 * Estimates a millisecond time for each block from its whole-second time, then sleeps until the
 * clock has run as far from a common origin as the recording has, scaled by delay or speed. Anchor
 * sets that origin. A reset, a mode change, a gap outside the fast modes or lateness beyond
 * kCatchUpMs sets it anew, and that block returns without waiting.
 */
#include "playback/BlockStreamPacer.h"

#include <algorithm>

#include "playback/BlockStreamStepping.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"

namespace varnel {
namespace {

// Further behind than this the display starts afresh instead of racing
// through the pictures it missed.
constexpr int64_t kCatchUpMs = 1000;

int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

}  // namespace

void BlockStreamPacer::Anchor(int64_t timeMs) {
  refTick_ = clock_.TickCount();
  refTimeMs_ = timeMs;
  lastTimeMs_ = timeMs;
}

bool BlockStreamPacer::IsGap(int64_t distanceMs) const {
  if (periodMs_ == 0) return distanceMs > PicturePacer::kLongestPeriodMs;
  return distanceMs >= 1000 && distanceMs > int64_t{PicturePacer::kGapToPeriod} * periodMs_;
}

void BlockStreamPacer::Wait(int64_t timeValue, uint32_t averagePerSecond, PlayMode mode, int delayIndex, int speedIndex,
                            const std::function<bool()>& keepWaiting) {
  const bool fast = IsFastMode(mode);
  if (mode != PlayMode::Play && mode != PlayMode::ReversePlay && !fast) {
    lastMode_ = mode;
    return;
  }
  // Taken after the unpaced modes have returned, so a request made during them stays pending for
  // the next paced block.
  const int32_t reset = reset_.exchange(0);
  if (reset & kResetRate) {
    blocksPerSecond_ = 0;
    periodMs_ = 0;
  }
  const bool backward = mode == PlayMode::ReversePlay || mode == PlayMode::Rewind;
  if (reset || mode != lastMode_) {
    lastMode_ = mode;
    second_ = timeValue;
    indexInSecond_ = 0;
    wholeSecond_ = false;
    const uint32_t n = blocksPerSecond_ ? blocksPerSecond_ : averagePerSecond;
    // Backward, the first block met counts as its second's last: with n = 4 it stands at 750 ms.
    Anchor(timeValue * 1000 + (backward && n ? int64_t{n - 1} * 1000 / n : 0));
    return;
  }

  if (timeValue == second_) {
    ++indexInSecond_;
  } else {
    const bool nextSecond = Distance(timeValue, second_) == 1;
    // Only a second entered and left through neighbouring seconds was counted in full; an index of
    // 3 means 4 blocks.
    if (wholeSecond_ && nextSecond) blocksPerSecond_ = indexInSecond_ + 1;
    wholeSecond_ = nextSecond;
    second_ = timeValue;
    indexInSecond_ = 0;
  }
  int64_t within = 0;
  if (const uint32_t n = blocksPerSecond_ ? blocksPerSecond_ : averagePerSecond) {
    // Blocks beyond the expected n share the last place, so the estimate stays inside its second.
    const uint32_t k = std::min(indexInSecond_, n - 1);
    within = int64_t{backward ? n - 1 - k : k} * 1000 / n;
  }
  const int64_t timeMs = timeValue * 1000 + within;

  const int64_t step = Distance(timeMs, lastTimeMs_);
  if (!fast && IsGap(step)) {
    Anchor(timeMs);
    return;
  }
  if (step > 0) periodMs_ = step;
  lastTimeMs_ = timeMs;

  int64_t dueMs = Distance(timeMs, refTimeMs_);
  if (delayIndex > 0) dueMs *= 2 * delayIndex;
  if (fast) dueMs = dueMs * 100 / BlockStreamSpeedHundredths(speedIndex);
  // The unsigned tick difference, read as signed, stays right when the tick count wraps.
  const int64_t late = int64_t{static_cast<int32_t>(clock_.TickCount() - refTick_)} - dueMs;
  if (late > kCatchUpMs) {
    Anchor(timeMs);
    return;
  }
  const uint32_t dueTick = refTick_ + static_cast<uint32_t>(std::min<int64_t>(dueMs, INT32_MAX));
  while (static_cast<int32_t>(clock_.TickCount() - dueTick) < 0 && keepWaiting()) clock_.SleepMs(1);
}

}  // namespace varnel
