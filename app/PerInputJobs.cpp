#include "app/PerInputJobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "export/ExportRecord.h"
#include "platform/TerminationSignals.h"

extern char** environ;

namespace varnel {
namespace {

struct Job {
  pid_t pid = -1;
  int out = -1, err = -1;  // the read ends of its pipes, -1 once at their end
  std::string outText, errText;
  int status = -1;
  bool done = false;
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Starts the tool itself with args; false (the job done, with its reason) when it cannot.
bool Spawn(Job& job, const std::vector<std::string>& args) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int failed = ::posix_spawn(&job.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (failed) {
    ::close(out[0]);
    ::close(err[0]);
    job.errText = std::string("cannot start: ") + std::strerror(failed) + "\n";
    job.status = 1;
    job.done = true;
    return false;
  }
  job.out = out[0];
  job.err = err[0];
  return true;
}

// Reads what the running jobs wrote, for up to 100 ms; a job whose pipes are
// both at their end is waited for.
void Collect(std::vector<Job>& jobs) {
  std::vector<pollfd> fds;
  std::vector<std::pair<Job*, bool>> owners;  // the job, and whether the fd is its stdout
  for (Job& job : jobs) {
    if (job.out >= 0) fds.push_back({job.out, POLLIN, 0}), owners.push_back({&job, true});
    if (job.err >= 0) fds.push_back({job.err, POLLIN, 0}), owners.push_back({&job, false});
  }
  if (!fds.empty() && ::poll(fds.data(), fds.size(), 100) > 0) {
    char buffer[8192];
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto [job, isOut] = owners[i];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) (isOut ? job->outText : job->errText).append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR) CloseFd(isOut ? job->out : job->err);
    }
  }
  for (Job& job : jobs) {
    if (job.done || job.pid < 0 || job.out >= 0 || job.err >= 0) continue;
    int raw = 0;
    while (::waitpid(job.pid, &raw, 0) < 0 && errno == EINTR) {}
    job.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
    job.done = true;
  }
}

std::string FirstLine(const std::string& text) {
  const size_t end = text.find('\n');
  return text.substr(0, end);
}

// The input's JSON line on standard output, what it said on standard error
// after. A command that printed its line and still failed (a signal ended
// its clip early) keeps its line, with its status. Whether it succeeded.
bool Report(const std::string& input, const Job& job) {
  const std::string line = FirstLine(job.outText);
  std::string head = "{\"input\":" + JsonQuoted(input);
  if (!line.empty() && line[0] == '{') {
    if (job.status != 0) head += ",\"status\":" + std::to_string(job.status);
    const size_t first = line.find_first_not_of(' ', 1);
    const bool empty = first != std::string::npos && line[first] == '}';
    std::printf("%s%s%s\n", head.c_str(), empty ? "" : ",", line.c_str() + 1);
  } else {
    std::string reason = FirstLine(job.errText);
    if (reason.empty()) reason = job.status == 0 ? "no result" : "failed";
    std::printf("%s,\"error\":%s,\"status\":%d}\n", head.c_str(), JsonQuoted(reason).c_str(),
                job.status == 0 ? 1 : job.status);
  }
  std::fflush(stdout);
  if (!job.errText.empty()) std::fputs(job.errText.c_str(), stderr);
  return job.status == 0 && !line.empty() && line[0] == '{';
}

}  // namespace

int RunPerInput(const char* command, const std::vector<std::string>& inputs, int jobs,
                const std::function<std::vector<std::string>(const std::string& input)>& argumentsFor) {
  const int width = jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<Job> all(inputs.size());
  std::atomic<int> interrupted{0};
  // Pids are read by the watch's thread only while the user-interface thread
  // is between spawns; the list itself never changes size.
  std::vector<std::atomic<pid_t>> running(inputs.size());
  TerminationWatch watch([&](int signal) {
    interrupted.store(signal);
    for (auto& pid : running)
      if (const pid_t p = pid.load(); p > 0) ::kill(p, signal);
  });
  size_t next = 0, reported = 0;
  bool allGood = true;
  while (reported < inputs.size()) {
    int active = 0;
    for (size_t i = 0; i < next; ++i) active += all[i].done ? 0 : 1;
    while (next < inputs.size() && active < width && !interrupted.load()) {
      std::vector<std::string> args{"varnel-tool", command, inputs[next]};
      for (std::string& arg : argumentsFor(inputs[next])) args.push_back(std::move(arg));
      if (Spawn(all[next], args)) {
        running[next].store(all[next].pid);
        ++active;
        // A signal that came while this one started reaches it too.
        if (const int signal = interrupted.load()) ::kill(all[next].pid, signal);
      }
      ++next;
    }
    if (interrupted.load() && next < inputs.size()) {
      for (size_t i = next; i < inputs.size(); ++i) {
        all[i].errText = "not started: interrupted\n";
        all[i].status = 128 + interrupted.load();
        all[i].done = true;
      }
      next = inputs.size();
    }
    Collect(all);
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].done) running[i].store(-1);
    while (reported < inputs.size() && all[reported].done) {
      const bool good = Report(inputs[reported], all[reported]);
      allGood = allGood && good;
      ++reported;
    }
  }
  if (const int signal = interrupted.load()) return 128 + signal;
  return allGood ? 0 : 1;
}

std::string InputFolderName(const std::string& input) {
  namespace fs = std::filesystem;
  fs::path out;
  for (const fs::path& part : fs::path(input).lexically_normal().relative_path())
    if (part != ".." && part != "." && !part.empty()) out /= part;
  return out.empty() ? "input" : out.string();
}

}  // namespace varnel
