#include "platform/Thread.h"

#include <pthread.h>

#include "platform/DebugPrint.h"
#include "platform/Sleep.h"

namespace varnel {

Thread::~Thread() { Join(); }

bool Thread::Start(const std::string& name, Body body) {
  if (state_ && !state_->ended.load()) return false;
  Join();
  auto state = std::make_shared<State>();
  try {
    thread_ = std::thread([state, name, body = std::move(body)] {
      pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
      state->begun.store(true, std::memory_order_release);
      const uint32_t code = body();
      if (!state->abandoned.load()) state->exitCode.store(code);
      state->ended.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) { return false; }
  state_ = std::move(state);
  return true;
}

bool Thread::HasBegun() const { return state_ && state_->begun.load(std::memory_order_acquire); }

// A thread never started, or already joined, counts as ended.
bool Thread::HasEnded() const { return !state_ || state_->ended.load(std::memory_order_acquire); }

uint32_t Thread::ExitCode() const { return state_ ? state_->exitCode.load() : 0; }

void Thread::MarkAbandoned() {
  if (!state_) return;
  state_->abandoned.store(true);
  state_->exitCode.store(kAbandonedExitCode);
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
  state_.reset();
}

void WaitForThreadStart(const Thread& thread, uint32_t mostMs, const SleepFunction& sleep) {
  for (uint32_t slept = 0; slept < mostMs && thread.Started() && !thread.HasBegun(); ++slept) sleep(1);
}

uint32_t StopThreadHandshake(std::atomic<int32_t>& runFlag, Event& wake, Thread& thread, const SleepFunction& sleep) {
  runFlag.store(0);
  wake.Set();
  // A thread seen to end is joined at once (it has nothing left to do), so
  // none is left unjoined by an owner that lives on.
  const auto ended = [&thread] {
    const uint32_t code = thread.ExitCode();
    thread.Join();
    return code;
  };
  // The whole wait stays 10 ms and 49 looks 50 ms apart, but it is slept a
  // millisecond at a time with a look after each: a thread that ends at once
  // (the usual case) costs its owner a millisecond, not 60, on every stop.
  constexpr uint32_t kHandshakeMs = 10 + 49 * 50;
  for (uint32_t slept = 0; slept < kHandshakeMs; ++slept) {
    sleep(1);
    if (thread.HasEnded()) return ended();
  }
  DebugPrint("===>>> thread did not stop within 2.5 s; left to end on its own\r\n");
  thread.MarkAbandoned();
  return kAbandonedExitCode;
}

uint32_t StopThreadHandshake(std::atomic<int32_t>& runFlag, Event& wake, Thread& thread) {
  return StopThreadHandshake(runFlag, wake, thread, [](uint32_t ms) { Sleep(ms); });
}

}  // namespace varnel
