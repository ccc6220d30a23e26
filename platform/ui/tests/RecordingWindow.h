/*
 * Gives the window tests a window that logs what it is sent. MakeRecordingWindow registers the
 * class on first use and creates a window whose procedure, RecordingProc, adds messages to the
 * single MessageLog. That log is shared by the windows of the class and lives on from test to
 * test, so a test empties it with Take before it counts.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace varnel {

// A window class whose procedure writes every message it gets into a log.
struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class MessageLog {
 public:
  static MessageLog& Get() {
    static MessageLog log;
    return log;
  }
  void Add(const Logged& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
  }
  // Empties the log as it returns it, so a second call gives just what came in since.
  std::vector<Logged> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(entries_, {});
  }
  // The user messages (and chosen system ones) one window received, in order.
  std::vector<UINT> Of(HWND hwnd, bool userOnly = true) {
    std::lock_guard lock(mutex_);
    std::vector<UINT> out;
    for (const Logged& e : entries_)
      if (e.hwnd == hwnd && (!userOnly || e.message >= WM_USER)) out.push_back(e.message);
    return out;
  }
  size_t Count(HWND hwnd, UINT message) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const Logged& e : entries_) n += e.hwnd == hwnd && e.message == message;
    return n;
  }

 private:
  std::mutex mutex_;
  std::vector<Logged> entries_;
};

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT && message != WM_ERASEBKGND) MessageLog::Get().Add({hwnd, message, wParam, lParam});
  // The answer depends on wParam, which shows a sender that this procedure ran: 1 gives 43.
  if (message == WM_USER + 42) return 42 + static_cast<LRESULT>(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

inline const char16_t* RecordingClass() {
  // The static initializer runs once, so later calls do not register the class again.
  static bool registered = [] {
    WNDCLASS c;
    c.lpfnWndProc = RecordingProc;
    c.lpszClassName = u"Recording";
    return RegisterClass(c);
  }();
  (void)registered;
  return u"Recording";
}

inline HWND MakeRecordingWindow(HWND parent = nullptr, uint32_t id = 0) {
  uint32_t style = parent ? WS_CHILD : WS_POPUP;
  return CreateWindow(RecordingClass(), u"", style, 0, 0, 40, 30, parent, id, kModuleInstance, nullptr);
}

}  // namespace varnel
