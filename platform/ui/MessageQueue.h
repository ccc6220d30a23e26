#pragma once
// Posting and sending messages. Posted messages are delivered in order by the
// user-interface thread's loop; a message for a window destroyed before
// delivery is dropped. Sent messages are handled before posted ones, in the
// order they were sent.
#include <cstdint>

#include "platform/ui/WindowTypes.h"

namespace varnel {

// (any thread) Queues a message; false for a window that does not exist or
// when no Application runs.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// (any thread) Calls the window's procedure and returns its result. From
// another thread the call waits until the user-interface thread has handled
// it, in its loop or in PumpSentMessages / SleepHandlingSentMessages; it gives
// 0 when the window is gone by then or the Application ends.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// (any thread) As SendMessage, but waits at most timeoutMs; false (and *result
// untouched) when the window is gone or the time ran out, in which case the
// message is still handled if it was already started, else dropped. Pointers
// passed in the parameters must therefore outlive the handling.
bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs, LRESULT* result);
// (UI) Handles the messages other threads have sent and are waiting on, and
// nothing else. Elsewhere a no-op.
void PumpSentMessages();
// (any thread) Sleeps; on the user-interface thread it handles sent messages
// as they arrive while it sleeps (posted messages, input and paints wait).
// Fits the SleepFunction of StopThreadHandshake, so that an engine thread
// that sends to a window while being stopped cannot deadlock the stop.
void SleepHandlingSentMessages(uint32_t milliseconds);
// (any thread) Ends Application::Run with that exit code.
void PostQuitMessage(int exitCode);
// (any thread) true on the thread that made the Application.
bool IsUiThread();

}  // namespace varnel
