#include "playback/PicturePacer.h"

#include "playback/PassResult.h"

namespace varnel {
namespace {

uint32_t FieldDistance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

uint32_t CameraBit(uint32_t camera) { return camera < 32 ? 1u << camera : 0; }

}  // namespace

void PicturePacer::ResetClock() {
  refTick_.store(0);
  dueTick_.store(0);
  lateBy_.store(0);
  refFieldCounter_.store(0);
  shownMask_.store(0);
  periodFields_.store(0);  // a seek may land across a gap
}

bool PicturePacer::IsGap(uint32_t fields, bool ntsc) const {
  const uint32_t ms = StepDuration(fields, ntsc);
  const uint64_t period = periodFields_.load();
  if (period == 0) return ms > kLongestPeriodMs;
  return ms >= 1000 && fields > kGapToPeriod * period;
}

void PicturePacer::RestartClockAt(uint32_t fieldCounter) {
  const uint32_t now = clock_.TickCount();
  refTick_.store(now);
  dueTick_.store(now);
  refFieldCounter_.store(fieldCounter);
}

void PicturePacer::NoteUnpacedPicture(PlayMode mode) {
  lastMode_.store(mode);
  clockRestart_.store(1);
}

uint32_t PicturePacer::StepDuration(uint32_t fields, bool ntsc) {
  const uint64_t ms = ntsc ? uint64_t{fields} * 33 / 2 : uint64_t{fields} * 20;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

uint32_t PicturePacer::ScaleByDelay(uint32_t ms, int delayIndex) {
  if (delayIndex <= 0) return ms;
  const uint64_t scaled = uint64_t{ms} * 2 * static_cast<uint64_t>(delayIndex);
  return scaled > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(scaled);
}

uint32_t PicturePacer::ScaleBySpeed(uint32_t ms, int speedIndex) {
  // × 4, × 2, × 1, × 0.6, × 0.4, × 0.3, × 0.1 as tenths, truncated.
  static constexpr uint64_t kTenths[7] = {40, 20, 10, 6, 4, 3, 1};
  if (speedIndex < 0 || speedIndex > 6) return ms;
  const uint64_t scaled = uint64_t{ms} * kTenths[speedIndex] / 10;
  return scaled > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(scaled);
}

PaceDecision PicturePacer::Decide(const PacedPicture& picture, PlayMode mode, int delayIndex, int speedIndex,
                                  const std::function<bool()>& keepWaiting) {
  if (clockRestart_.load()) {
    ResetClock();
    clock_.Restart();
    clockRestart_.store(0);
  }
  PaceDecision decision;
  const uint32_t fc = picture.fieldCounter;
  const uint32_t camBit = CameraBit(picture.camera);
  const uint32_t ntscExtra = picture.ntsc ? 1 : 0;
  uint32_t dueTick = clock_.TickCount() + ntscExtra;
  if (mode != lastMode_.load()) {
    refFieldCounter_.store(0);
    refTick_.store(clock_.TickCount());
    shownMask_.store(0);
    decision.show = true;
  }

  const bool fast = IsFastMode(mode);
  if (mode == PlayMode::Play || mode == PlayMode::ReversePlay || fast) {
    const auto scaled = [&](uint32_t d, bool withDelay) {
      uint32_t ms = StepDuration(d, picture.ntsc);
      if (withDelay) ms = ScaleByDelay(ms, delayIndex);
      if (fast) ms = ScaleBySpeed(ms, speedIndex);
      return ms;
    };
    if (refFieldCounter_.load() == 0) {
      // The picture begins a step.
      refFieldCounter_.store(fc);
      refTick_.store(clock_.TickCount());
      shownMask_.store(camBit);
      decision.show = true;
    } else if (lateBy_.load() != 0) {
      const uint32_t d = FieldDistance(fc, refFieldCounter_.load());
      if (d == 0) {
        decision.show = false;
      } else {
        const uint32_t stepMs = scaled(d, fast);
        if (lateBy_.load() > stepMs) {
          lateBy_.fetch_sub(stepMs);
          decision.show = false;
          if (fast && speedIndex >= 3 && speedIndex <= 6) decision.skipFactor = 2u << (speedIndex - 3);
        } else {
          lateBy_.store(0);
          shownMask_.store(camBit);  // the picture that pays off the delay begins a step
          decision.show = true;
        }
      }
    } else if ((shownMask_.load() & camBit) == 0) {
      // The cameras of one step are shown together without waiting.
      shownMask_.fetch_or(camBit);
      decision.show = true;
    } else {
      // The camera repeats: a new step.
      const uint32_t elapsed = clock_.TickCount() - refTick_.load();
      const uint32_t d = FieldDistance(fc, refFieldCounter_.load());
      if (d == 0) {
        decision.show = false;
      } else {
        const uint32_t stepMs = scaled(d, true);
        const bool gap = !fast && IsGap(d, picture.ntsc);
        periodFields_.store(d);
        if (elapsed > stepMs) {
          const uint32_t excess = elapsed - stepMs;
          lateBy_.store(excess);
          dueTick -= (excess <= stepMs && stepMs != 0) ? excess % stepMs : excess;
          refTick_.store(dueTick - ntscExtra);
          refFieldCounter_.store(fc);
          decision.show = false;
        } else {
          // The repeating camera is the first of the new step: a picture of
          // it that follows belongs to the next step, not to this one.
          shownMask_.store(camBit);
          lateBy_.store(0);
          decision.show = true;
          const uint32_t wait = stepMs - elapsed;
          // Play does not wait through a gap (the recorder stopped); the fast
          // modes wait for every step at their speed.
          if (wait > 0 && !gap) {
            dueTick += wait;
            while (static_cast<int32_t>(clock_.TickCount() - dueTick) < 0 && keepWaiting()) clock_.SleepMs(1);
          }
          // The NTSC tick of grace delays this picture only, so that the
          // steps do not drift by a millisecond each.
          refTick_.store(dueTick - ntscExtra);
          refFieldCounter_.store(fc);
        }
      }
    }
  } else if (IsOneShotMode(mode)) {
    decision.show = true;
  }
  dueTick_.store(dueTick);
  lastMode_.store(mode);
  return decision;
}

}  // namespace varnel
