/*
 * Brings work from other threads to the user-interface thread. Sent tasks, posted messages and
 * paint and present requests are queued under one mutex, a single wake event announces them, and
 * Drain works them off. Tasks and window procedures run with the mutex released, since they may
 * call back into this class. Start records the calling thread as the user-interface thread; Stop
 * empties the queues and releases waiting senders.
 */
#include "src/UiCore.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace varnel::ui {

UiCore& UiCore::Get() {
  static UiCore core;
  return core;
}

// The shared pointer keeps the record alive for the caller after the lock is gone.
std::shared_ptr<WindowRecord> UiCore::Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard lock(mutex);
  auto it = windows.find(hwnd.value);
  return it == windows.end() ? nullptr : it->second;
}

bool UiCore::OnUiThread() {
  std::lock_guard lock(mutex);
  return active && std::this_thread::get_id() == uiThread;
}

// Runs the procedure on the calling thread, without switching. An unknown window or a missing
// procedure gives 0.
LRESULT UiCore::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  {
    std::lock_guard lock(mutex);
    auto it = windows.find(hwnd.value);
    if (it == windows.end()) return 0;
    procedure = it->second->procedure;
  }
  return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

void UiCore::WakeLocked() {
  // Ten requests before the next Drain cost one event. Callers must hold the mutex.
  if (wakePending_ || !waker) return;
  wakePending_ = true;
  QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
}

bool UiCore::Send(std::function<LRESULT()> run, uint32_t timeoutMs, LRESULT* result) {
  // Shared with the queue, so a sender that times out can leave while the task is still referenced
  // there.
  auto task = std::make_shared<SentTask>();
  task->run = std::move(run);
  std::unique_lock lock(mutex);
  if (!active) return false;
  // Run directly, as this thread would otherwise wait for itself.
  if (std::this_thread::get_id() == uiThread) {
    lock.unlock();
    LRESULT r = task->run();
    if (result) *result = r;
    return true;
  }
  sent_.push_back(task);
  sentArrived_.notify_all();
  WakeLocked();
  auto finished = [&] { return task->done; };
  if (timeoutMs == UINT32_MAX) {
    sentDone_.wait(lock, finished);
  } else if (!sentDone_.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
    // A task not yet started is now skipped by RunSentTasks; one already running finishes and its
    // result is ignored.
    task->abandoned = true;
    return false;
  }
  if (!task->started) return false;  // dropped at the Application's end
  if (result) *result = task->result;
  return true;
}

// The unlimited wait is what lets the lambda hold fn by reference.
bool UiCore::RunOnUi(const std::function<void()>& fn) {
  return Send(
      [&fn]() -> LRESULT {
        fn();
        return 0;
      },
      UINT32_MAX, nullptr);
}

bool UiCore::Post(const PostedMessage& message) {
  std::lock_guard lock(mutex);
  if (!active || !windows.count(message.hwnd.value)) return false;
  posted_.push_back(message);
  WakeLocked();
  return true;
}

void UiCore::RequestPresent(HWND hwnd) {
  std::lock_guard lock(mutex);
  if (!active) return;
  if (std::find(toPresent_.begin(), toPresent_.end(), hwnd.value) == toPresent_.end()) toPresent_.push_back(hwnd.value);
  WakeLocked();
}

void UiCore::RequestPaint(HWND hwnd, bool erase, const RECT* rect) {
  std::lock_guard lock(mutex);
  auto it = windows.find(hwnd.value);
  if (!active || it == windows.end()) return;
  WindowRecord& r = *it->second;
  const RECT client{0, 0, RectWidth(r.rect), RectHeight(r.rect)};
  // Requests add up until painted: a null rect means the whole client area, and a given one is
  // clipped to it. The erase wish below likewise sticks once set.
  r.updateRect = UnionRect(r.updateRect, rect ? IntersectRect(*rect, client) : client);
  it->second->invalid = true;
  it->second->eraseDue = it->second->eraseDue || erase;
  if (std::find(toPaint_.begin(), toPaint_.end(), hwnd.value) == toPaint_.end()) toPaint_.push_back(hwnd.value);
  WakeLocked();
}

bool UiCore::RunSentTasks() {
  bool ran = false;
  for (;;) {
    std::shared_ptr<SentTask> task;
    {
      std::lock_guard lock(mutex);
      while (!sent_.empty() && sent_.front()->abandoned) sent_.pop_front();
      if (sent_.empty()) return ran;
      task = sent_.front();
      sent_.pop_front();
      // Set under the same lock as the removal from the queue, so Send can tell a task that ran
      // from one dropped by Stop.
      task->started = true;
    }
    LRESULT r = task->run();
    {
      std::lock_guard lock(mutex);
      task->result = r;
      task->done = true;
    }
    sentDone_.notify_all();
    ran = true;
  }
}

void UiCore::WaitForSent(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex);
  sentArrived_.wait_until(lock, until, [&] { return !sent_.empty() || !active; });
}

void UiCore::Drain() {
  size_t budget;
  {
    std::lock_guard lock(mutex);
    // Cleared before any work, so that a request arriving during the drain can post a new event.
    wakePending_ = false;
    budget = posted_.size();
  }
  RunSentTasks();
  // Only the messages that were queued when the drain began: input, timers
  // and paints get their turn before messages posted meanwhile.
  for (; budget > 0; --budget) {
    PostedMessage message;
    {
      std::lock_guard lock(mutex);
      if (posted_.empty()) break;
      message = posted_.front();
      posted_.pop_front();
    }
    Dispatch(message.hwnd, message.message, message.wParam, message.lParam);
    // Senders are blocked meanwhile, so their tasks run after each message instead of after the
    // whole budget.
    RunSentTasks();
  }
  std::vector<uint32_t> paint, present;
  {
    std::lock_guard lock(mutex);
    // Painting waits until no posted message is left; otherwise the list stays for a later drain.
    if (posted_.empty()) paint.swap(toPaint_);
    present.swap(toPresent_);
  }
  for (uint32_t id : paint) {
    HWND hwnd = HWND::FromRaw(id);
    {
      // Validated before the call, so that a procedure that never calls
      // BeginPaint is not asked again and again, and one that invalidates
      // while painting is asked once more.
      std::lock_guard lock(mutex);
      auto it = windows.find(id);
      if (it == windows.end() || !it->second->invalid) continue;
      it->second->invalid = false;
    }
    Dispatch(hwnd, WM_PAINT, 0, 0);
  }
  for (uint32_t id : present) {
    auto record = Find(HWND::FromRaw(id));
    if (record && record->widget) record->widget->update();
  }
  std::lock_guard lock(mutex);
  // Whatever is left or came in meanwhile gets another drain.
  if (!posted_.empty() || !sent_.empty() || !toPaint_.empty() || !toPresent_.empty()) WakeLocked();
}

void UiCore::Start(QObject* wakeTarget) {
  std::lock_guard lock(mutex);
  active = true;
  uiThread = std::this_thread::get_id();
  waker = wakeTarget;
  wakePending_ = false;
}

void UiCore::Stop() {
  {
    std::lock_guard lock(mutex);
    active = false;
    waker = nullptr;
    // Done without started makes the waiting Send return false.
    for (auto& task : sent_) task->done = true;
    sent_.clear();
    posted_.clear();
    toPaint_.clear();
    toPresent_.clear();
    capture = nullptr;
    focus = nullptr;
  }
  sentDone_.notify_all();
  sentArrived_.notify_all();
}

}  // namespace varnel::ui
