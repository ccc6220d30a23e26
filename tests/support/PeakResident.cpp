// varnel-peak-resident REPORT PROGRAM [ARGS...]: runs PROGRAM and writes its
// peak resident size in KB to REPORT; ends as PROGRAM ended (its status, or
// its signal).
//
// A child forked from a large test process starts with that process's pages
// counted as its own, and the kernel keeps that count in the peak it reports
// after the exec. Forked from this small program instead, the peak is the
// program's alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 126;
  const pid_t child = ::fork();
  if (child < 0) return 126;
  if (child == 0) {
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return 126;
  if (FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
  }
  if (WIFSIGNALED(status)) {
    // Ended by the same signal, so that whoever waits for this runner sees it.
    std::signal(WTERMSIG(status), SIG_DFL);
    std::raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
