#pragma once
#include <QObject>
#include <map>
#include <utility>

#include "platform/ui/WindowTypes.h"

namespace varnel::ui {

// The window timers, as Qt timers of one object on the user-interface thread.
// Used only on that thread.
class TimerHost : public QObject {
 public:
  static TimerHost* Instance();  // null without an Application
  TimerHost();
  ~TimerHost() override;

  uintptr_t Set(HWND hwnd, uintptr_t id, uint32_t milliseconds, TIMERPROC procedure);
  bool Kill(HWND hwnd, uintptr_t id);
  void KillAll(HWND hwnd);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Timer {
    HWND hwnd;
    uintptr_t id;
    TIMERPROC procedure;
  };
  std::map<int, Timer> byQtId_;
  std::map<std::pair<uint32_t, uintptr_t>, int> byWindow_;
  uintptr_t nextFreeId_ = 0x7FFF0000;
};

}  // namespace varnel::ui
