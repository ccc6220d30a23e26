#pragma once
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ui/Messages.h"
#include "src/Surface.h"

namespace varnel::ui {

struct WindowRecord;

// Makes the toolkit widget of a window of a standard control class instead
// of the layer's own surface widget (UI thread).
using WidgetFactory = std::function<QWidget*(WindowRecord& record, QWidget* parent)>;

struct ClassRecord {
  WNDCLASS info;
  std::u16string name;
  int windows = 0;
  WidgetFactory makeWidget;  // empty: the layer's own surface widget
};

// Everything the layer knows of one window. Fields other than the widget may
// be read from any thread under UiCore::mutex; the widget belongs to the
// user-interface thread.
struct WindowRecord {
  HWND hwnd;
  std::shared_ptr<ClassRecord> windowClass;
  WNDPROC procedure = nullptr;
  intptr_t userData = 0;
  uint32_t controlId = 0;
  uint32_t style = 0;
  HWND parent;  // parent of a child, owner of a top-level window
  std::u16string text;
  RECT rect;  // position in the parent's client area (screen for top-level) and size
  bool visible = false;
  bool enabled = true;
  bool invalid = false;
  bool eraseDue = false;
  // The part of the client area to repaint; the first BeginPaint of a paint
  // takes it, so a later one in the same paint (a subclassed control passing
  // WM_PAINT on) finds nothing left to draw.
  RECT updateRect;
  HFONT font;  // WM_SETFONT's, kept by DefWindowProc
  bool acceptsFiles = false;
  bool nativeControl = false;  // the widget is the toolkit's control, not a WindowWidget
  bool destroying = false;
  // A child shown full screen: its place in the parent to go back to.
  std::optional<RECT> placeInParent;
  std::shared_ptr<raster::Surface> surface;
  QPointer<QWidget> widget;
};

// A message or call handed to the user-interface thread by another thread.
struct SentTask {
  std::function<LRESULT()> run;
  LRESULT result = 0;
  bool started = false;
  bool done = false;
  bool abandoned = false;
};

struct PostedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The process-wide state of the window layer: the window and class tables
// and the queues between threads. One instance, alive for the process;
// active between Application's start and end.
class UiCore {
 public:
  static UiCore& Get();

  std::mutex mutex;
  std::unordered_map<uint32_t, std::shared_ptr<WindowRecord>> windows;
  std::map<std::u16string, std::shared_ptr<ClassRecord>> classes;  // key: instance + lower-case name
  uint32_t nextWindow = 1;
  HWND capture;
  HWND focus;
  WPARAM keyModifiers = 0;  // MK_SHIFT / MK_CONTROL of the key message being delivered

  bool active = false;
  std::thread::id uiThread;
  QObject* waker = nullptr;  // receives the wake-up events; UI thread
  bool quitRequested = false;
  int exitCode = 0;

  std::shared_ptr<WindowRecord> Find(HWND hwnd);
  bool OnUiThread();
  // Calls the window's procedure now (UI thread); 0 for a gone window.
  LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs fn on the user-interface thread and waits for it (fn runs here when
  // this is that thread). false when the Application ends first.
  bool RunOnUi(const std::function<void()>& fn);
  // Hands a task over and waits for it up to timeoutMs (UINT32_MAX: no limit).
  bool Send(std::function<LRESULT()> run, uint32_t timeoutMs, LRESULT* result);
  bool Post(const PostedMessage& message);
  // Schedules presenting a window's surface, and WM_PAINT for an invalid one.
  void RequestPresent(HWND hwnd);
  // Marks rect (the whole client area when null) for WM_PAINT.
  void RequestPaint(HWND hwnd, bool erase, const RECT* rect = nullptr);

  // UI thread:
  bool RunSentTasks();
  void WaitForSent(std::chrono::steady_clock::time_point until);
  void Drain();
  void Start(QObject* wakeTarget);
  void Stop();

 private:
  UiCore() = default;
  void WakeLocked();

  std::deque<std::shared_ptr<SentTask>> sent_;
  std::deque<PostedMessage> posted_;
  std::vector<uint32_t> toPaint_;
  std::vector<uint32_t> toPresent_;
  std::condition_variable sentArrived_;
  std::condition_variable sentDone_;
  bool wakePending_ = false;
};

}  // namespace varnel::ui
