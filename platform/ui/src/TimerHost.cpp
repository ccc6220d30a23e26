/*
 * Runs window timers as Qt timers of one object and turns their events into procedure calls or
 * WM_TIMER messages. byQtId_ serves the firing timer and byWindow_ serves setting and killing, so
 * both maps must change together.
 */
#include "src/TimerHost.h"

#include <QTimerEvent>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "src/UiCore.h"

namespace varnel::ui {

static TimerHost* gTimers = nullptr;

TimerHost* TimerHost::Instance() { return gTimers; }
TimerHost::TimerHost() { gTimers = this; }
TimerHost::~TimerHost() { gTimers = nullptr; }

uintptr_t TimerHost::Set(HWND hwnd, uintptr_t id, uint32_t milliseconds, TIMERPROC procedure) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  // Without a window the caller's id is ignored; the first one handed out is 0x7FFF0001, and Kill
  // needs that returned value.
  if (!hwnd) id = ++nextFreeId_;
  // Setting an existing timer again replaces it.
  Kill(hwnd, id);
  int qtId = startTimer(std::max<uint32_t>(milliseconds, 1), Qt::PreciseTimer);
  if (qtId == 0) return 0;
  byQtId_[qtId] = {hwnd, id, procedure};
  byWindow_[{hwnd.value, id}] = qtId;
  return id;
}

bool TimerHost::Kill(HWND hwnd, uintptr_t id) {
  auto it = byWindow_.find({hwnd.value, id});
  if (it == byWindow_.end()) return false;
  killTimer(it->second);
  byQtId_.erase(it->second);
  byWindow_.erase(it);
  return true;
}

void TimerHost::KillAll(HWND hwnd) {
  for (auto it = byWindow_.begin(); it != byWindow_.end();) {
    if (it->first.first == hwnd.value) {
      killTimer(it->second);
      byQtId_.erase(it->second);
      it = byWindow_.erase(it);
    } else {
      ++it;
    }
  }
}

void TimerHost::timerEvent(QTimerEvent* event) {
  auto it = byQtId_.find(event->timerId());
  if (it == byQtId_.end()) return;
  Timer timer = it->second;  // the handler may kill or reset it
  // A timer that outlived its window stops itself at its next tick.
  if (timer.hwnd && !IsWindow(timer.hwnd)) {
    Kill(timer.hwnd, timer.id);
    return;
  }
  if (timer.procedure) timer.procedure(timer.hwnd, WM_TIMER, timer.id, GetTickCount());
  else UiCore::Get().Dispatch(timer.hwnd, WM_TIMER, timer.id, 0);
}

}  // namespace varnel::ui
