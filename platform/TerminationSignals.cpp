/*
 * Carries SIGINT and SIGTERM out of the signal handler through a pipe: the handler writes the
 * signal's number as one byte, and the watch's thread reads it, runs the hooks and then the
 * watch's callback. The pipe and the previous handlers are process-wide, so a second watch stays
 * inactive while one lives.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace varnel {
namespace {

// The handler's only link to the watch: the write end of its pipe.
std::atomic<int> signalPipe{-1};
int readEnd = -1;
struct sigaction previousInt {
}, previousTerm{};

void OnSignal(int signal) {
  // The write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const int fd = signalPipe.load();
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (fd >= 0) { [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1); }
  errno = saved;
}

// No signal has the number 0; SIGINT arrives as 2 and SIGTERM as 15.
constexpr unsigned char kQuitWatcher = 0;

// The hooks of the process, in the order they came.
std::mutex hooksMutex;
std::list<std::function<void()>> hooks;

// The mutex is held throughout, so a hook must not create or destroy a TerminationHook.
void RunHooks() {
  std::lock_guard lock(hooksMutex);
  for (const auto& finish : hooks) finish();
}

}  // namespace

TerminationWatch::TerminationWatch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  int fds[2];
  if (signalPipe.load() >= 0 || ::pipe2(fds, O_CLOEXEC) != 0) return;
  readEnd = fds[0];
  // Stored before the handlers go in, so that the first signal finds the pipe.
  signalPipe.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &previousInt);
  ::sigaction(SIGTERM, &action, &previousTerm);
  active_ = true;
  watcher_ = std::thread([this, fd = fds[0]] {
    for (;;) {
      unsigned char byte = 0;
      const ssize_t n = ::read(fd, &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == kQuitWatcher) return;
      RunHooks();
      if (onSignal_) onSignal_(byte);
    }
  });
}

TerminationWatch::~TerminationWatch() {
  if (!active_) return;
  ::sigaction(SIGINT, &previousInt, nullptr);
  ::sigaction(SIGTERM, &previousTerm, nullptr);
  const int fd = signalPipe.exchange(-1);
  // The pipe keeps its order: signals written earlier are handled before this byte ends the
  // thread.
  const unsigned char quit = kQuitWatcher;
  [[maybe_unused]] const ssize_t n = ::write(fd, &quit, 1);
  watcher_.join();
  ::close(fd);
  ::close(readEnd);
  readEnd = -1;
}

TerminationHook::TerminationHook(std::function<void()> finish) {
  std::lock_guard lock(hooksMutex);
  entry_ = hooks.insert(hooks.end(), std::move(finish));
}

TerminationHook::~TerminationHook() {
  std::lock_guard lock(hooksMutex);
  hooks.erase(entry_);
}

}  // namespace varnel
