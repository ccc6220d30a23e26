#pragma once
#include <atomic>
#include <cstdint>

namespace varnel {

// The engine's millisecond counter and the sleeps that wait on it. The real
// one counts from the monotonic clock; tests drive a manual one.
// TickCount may be read from any thread; Restart belongs to the display thread.
class MillisecondClock {
 public:
  virtual ~MillisecondClock() = default;
  virtual uint32_t TickCount() const = 0;
  // tickCount = 0.
  virtual void Restart() = 0;
  virtual void SleepMs(uint32_t milliseconds) = 0;
};

// Milliseconds since the last restart, from the monotonic clock: the same
// count a 1 ms periodic timer would keep, without its drift or its thread.
class MonotonicMillisecondClock final : public MillisecondClock {
 public:
  MonotonicMillisecondClock();
  uint32_t TickCount() const override;
  void Restart() override;
  void SleepMs(uint32_t milliseconds) override;

 private:
  static int64_t NowMs();
  std::atomic<int64_t> baseMs_;
};

// A clock that moves only when told to, or by exactly the time slept.
class ManualMillisecondClock final : public MillisecondClock {
 public:
  uint32_t TickCount() const override { return tick_.load(); }
  void Restart() override { tick_.store(0); }
  void SleepMs(uint32_t milliseconds) override { tick_.fetch_add(milliseconds); }
  void Advance(uint32_t milliseconds) { tick_.fetch_add(milliseconds); }
  void Set(uint32_t tick) { tick_.store(tick); }

 private:
  std::atomic<uint32_t> tick_{0};
};

}  // namespace varnel
