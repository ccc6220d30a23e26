#include "tests/support/ChildResources.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>

#include "tests/support/WaitUntil.h"

namespace varnel::test {
namespace {

ChildResources Collect(pid_t child, int timeoutSeconds, bool group = false) {
  ChildResources result;
  if (child < 0) return result;
  int status = 0;
  rusage usage{};
  pid_t done = 0;
  const auto ended = [&] {
    done = ::wait4(child, &status, WNOHANG, &usage);
    return done != 0;
  };
  if (!WaitUntil(ended, std::chrono::seconds(timeoutSeconds))) {
    ::kill(group ? -child : child, SIGKILL);
    done = ::wait4(child, &status, 0, &usage);
  }
  if (done != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peakResidentKb = usage.ru_maxrss;
  return result;
}

}  // namespace

ChildResources RunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  return Collect(child, 300);
}

ChildResources RunProgram(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
                          int timeoutSeconds) {
  // Through the small runner, which forks the program itself: a child of this
  // process would have this process's pages counted in its peak.
  const std::string report = outPath + ".peak";
  std::vector<char*> args = {const_cast<char*>(VARNEL_PEAK_RESIDENT), const_cast<char*>(report.c_str())};
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::unlink(report.c_str());
  const pid_t child = ::fork();
  if (child == 0) {
    // Its own process group, so that a time-out ends the program with the runner.
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (child > 0) ::setpgid(child, child);
  ChildResources result = Collect(child, timeoutSeconds, true);
  // No report: nothing is known of the program's memory, so no bound holds.
  result.peakResidentKb = LONG_MAX;
  if (FILE* peak = std::fopen(report.c_str(), "r")) {
    if (std::fscanf(peak, "%ld", &result.peakResidentKb) != 1) result.peakResidentKb = LONG_MAX;
    std::fclose(peak);
  }
  ::unlink(report.c_str());
  return result;
}

}  // namespace varnel::test
