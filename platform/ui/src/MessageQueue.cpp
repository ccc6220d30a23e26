/*
 * Passes window messages between threads through UiCore, either queued by PostMessage or sent with
 * a wait for the answer. Sent messages run as tasks on the user-interface thread, so code that
 * keeps that thread busy must call PumpSentMessages or SleepHandlingSentMessages to let waiting
 * senders continue.
 */
#include "platform/ui/MessageQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>

#include "platform/Sleep.h"
#include "platform/ui/Window.h"
#include "src/UiCore.h"

namespace varnel {

using ui::UiCore;

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return UiCore::Get().Post({hwnd, message, wParam, lParam});
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A failed send leaves the result at 0, so callers that must notice failure use
  // SendMessageTimeout.
  SendMessageTimeout(hwnd, message, wParam, lParam, UINT32_MAX, &result);
  return result;
}

bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs, LRESULT* result) {
  UiCore& core = UiCore::Get();
  if (!IsWindow(hwnd)) return false;
  // The window is looked up again when the message is handled; the flag
  // outlives a sender that gave up.
  auto delivered = std::make_shared<std::atomic<bool>>(false);
  LRESULT r = 0;
  // The task captures by value because it may run after this call has timed out and returned.
  bool handled = core.Send(
      [hwnd, message, wParam, lParam, delivered]() -> LRESULT {
        if (!IsWindow(hwnd)) return 0;
        delivered->store(true);
        return UiCore::Get().Dispatch(hwnd, message, wParam, lParam);
      },
      timeoutMs, &r);
  // A task can finish without delivering, when the window went away in between; that counts as
  // failure too.
  if (!handled || !delivered->load()) return false;
  if (result) *result = r;
  return true;
}

void PumpSentMessages() {
  UiCore& core = UiCore::Get();
  if (core.OnUiThread()) core.RunSentTasks();
}

void SleepHandlingSentMessages(uint32_t milliseconds) {
  UiCore& core = UiCore::Get();
  if (!core.OnUiThread()) {
    Sleep(milliseconds);
    return;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Tasks run before the time is checked, so even a sleep of 0 handles what is waiting.
    core.RunSentTasks();
    if (std::chrono::steady_clock::now() >= until) return;
    core.WaitForSent(until);
  }
}

bool IsUiThread() { return UiCore::Get().OnUiThread(); }

void PostQuitMessage(int exitCode) {
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  if (!core.active || !core.waker) return;
  core.quitRequested = true;
  core.exitCode = exitCode;
  // Queued to the waker's thread, so the event loop ends from within itself whichever thread
  // asked.
  QMetaObject::invokeMethod(
      core.waker, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

}  // namespace varnel
