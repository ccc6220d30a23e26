#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace varnel {

// The user-interface thread's application and event loop. Exactly one may
// exist at a time; the thread that makes it becomes the user-interface thread
// and must be the one to use and destroy it. Windows still alive at its end
// are destroyed (with WM_DESTROY); threads still sending get 0.
// With QT_QPA_PLATFORM=offscreen it runs without a display.
class Application {
 public:
  Application();
  Application(int argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the loop until PostQuitMessage; returns its exit code.
  int Run();
  // Handles everything queued now: sent and posted messages, paints, input,
  // timers that are due. Does not wait.
  void ProcessPendingEvents();
  // Runs the loop until condition() is true or timeoutMs has passed; returns
  // the last value of condition(). For tests and tools.
  bool RunUntil(const std::function<bool()>& condition, uint32_t timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnel
