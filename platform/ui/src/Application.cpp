#include "platform/ui/Application.h"

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QtGlobal>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"
#include "src/TimerHost.h"
#include "src/UiCore.h"

namespace varnel {

using ui::UiCore;

namespace {

// The toolkit warns when XDG_RUNTIME_DIR is not set (a tool run from a
// service or a plain shell) and makes a folder of its own, which nothing here
// uses: the warning tells the user of nothing they need to mend. Everything
// else goes to standard error as the toolkit's own handler writes it.
void QuietRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Receives the wake-up event that the queues post when there is work.
class Waker : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    UiCore::Get().Drain();
    return true;
  }
};

}  // namespace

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
  qInstallMessageHandler(QuietRuntimeFolderWarning);
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
  QApplication::setQuitOnLastWindowClosed(false);
  impl_->waker = std::make_unique<Waker>();
  impl_->timers = std::make_unique<ui::TimerHost>();
  UiCore::Get().Start(impl_->waker.get());
  RegisterControlClasses();
}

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
