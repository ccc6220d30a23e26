#include "platform/ui/Application.h"

#include <errno.h>
#include <unistd.h>
#include <QApplication>
#include <QEvent>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"
#include "src/TimerHost.h"
#include "src/UiCore.h"

namespace varnel {

using ui::UiCore;

namespace {

// Receives the wake-up event that the queues post when there is work.
class Waker : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    UiCore::Get().Drain();
    return true;
  }
};

// The toolkit's messages as a person starting the program should see them.
// Its fall-back for a missing runtime folder is its own business. Without a
// window system it would abort (a core dump for a plain mistake): the program
// says so and ends with the status of a usage error.
void ToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QStringLiteral("XDG_RUNTIME_DIR"))) return;
  // Its search for a platform while it starts: the end says what matters.
  if (type != QtFatalMsg && QCoreApplication::startingUp() && context.category &&
      std::string_view(context.category).starts_with("qt.qpa"))
    return;
  if (type == QtFatalMsg && text.contains(QStringLiteral("platform plugin"))) {
    std::fprintf(stderr,
                 "%s: no display: the window system cannot be reached (DISPLAY or WAYLAND_DISPLAY names none that "
                 "answers)\n",
                 program_invocation_short_name);
    _exit(2);
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

// QApplication keeps references to argc and argv, so both must outlive app. They are declared
// before it because members are destroyed in reverse order.
struct Application::Impl {
  int argc = 1;
  std::string name = "varnel";
  std::vector<char*> argv;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<Waker> waker;
  std::unique_ptr<ui::TimerHost> timers;
};

Application::Application() : Application(0, nullptr) {}

Application::Application(int argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (argc > 0 && argv) {
    impl_->argv.assign(argv, argv + argc);
  } else {
    impl_->argv.push_back(impl_->name.data());
  }
  impl_->argc = static_cast<int>(impl_->argv.size());
  impl_->argv.push_back(nullptr);
  qInstallMessageHandler(ToolkitMessage);
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
  QApplication::setQuitOnLastWindowClosed(false);
  impl_->waker = std::make_unique<Waker>();
  impl_->timers = std::make_unique<ui::TimerHost>();
  UiCore::Get().Start(impl_->waker.get());
  RegisterControlClasses();
}

// Each pass collects the windows whose parent is not in the table, and passes repeat until none is
// left, which also catches windows created by a handler during the teardown. The lock is dropped
// before DestroyWindow because that runs window procedures.
Application::~Application() {
  UiCore& core = UiCore::Get();
  // Top-level windows first; their children and owned windows go with them.
  for (;;) {
    std::vector<uint32_t> ids;
    {
      std::lock_guard lock(core.mutex);
      for (auto& [id, r] : core.windows)
        if (!core.windows.count(r->parent.value)) ids.push_back(id);
    }
    if (ids.empty()) break;
    std::sort(ids.begin(), ids.end());
    for (uint32_t id : ids) DestroyWindow(HWND::FromRaw(id));
  }
  // The core was started with a pointer to the waker, so it stops before the waker goes. Deferred
  // deletions are delivered while the QApplication still exists.
  core.Stop();
  impl_->timers.reset();
  impl_->waker.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  impl_->app.reset();
}

int Application::Run() {
  UiCore& core = UiCore::Get();
  {
    std::lock_guard lock(core.mutex);
    // A quit requested before the loop starts is honoured here, since exec would otherwise block.
    // Clearing the flag lets a later Run wait again.
    if (core.quitRequested) {
      core.quitRequested = false;
      return core.exitCode;
    }
  }
  int code = QApplication::exec();
  std::lock_guard lock(core.mutex);
  core.quitRequested = false;
  return code;
}

void Application::ProcessPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  UiCore::Get().Drain();
}

// The condition is tested at least once, even with a timeout of 0, and once more after the
// deadline. Without the 2 ms ticker, the wait for more events could block past the deadline in a
// quiet program.
bool Application::RunUntil(const std::function<bool()>& condition, uint32_t timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  QTimer ticker;  // bounds each wait for events
  ticker.start(2);
  for (;;) {
    ProcessPendingEvents();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return condition();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace varnel
