/*
 * Counts milliseconds as the distance of the steady clock from a stored base, so that a restart
 * only has to move the base.
 */
#include "playback/MillisecondClock.h"

#include <chrono>

#include "platform/Sleep.h"

namespace varnel {

MonotonicMillisecondClock::MonotonicMillisecondClock() : baseMs_(NowMs()) {}

int64_t MonotonicMillisecondClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Keeps the low 32 bits: the count wraps after about 49.7 days.
uint32_t MonotonicMillisecondClock::TickCount() const { return static_cast<uint32_t>(NowMs() - baseMs_.load()); }

void MonotonicMillisecondClock::Restart() { baseMs_.store(NowMs()); }

void MonotonicMillisecondClock::SleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace varnel
