// The program as a person starts it: from the process's start to the first
// picture on screen, and the processor time of the paused player.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/BenchRecordings.h"

extern char** environ;

namespace varnel {
namespace {

uint64_t MonotonicNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
}

// The demo's kind of recording: sixteen cameras with sound, in three files.
const std::string& Demo() {
  static BenchFolder folder;
  static const std::string path = [] {
    SampleOptions o;
    o.outPath = folder.Path() + "/DEMO.ajp";
    o.cameras = 16;
    o.recorderType = 4;
    o.seconds = 90;
    o.picturesPerSecond = 16;
    o.parts = 3;
    o.audio = true;
    WriteBenchSample(o);
    return o.outPath;
  }();
  return path;
}

pid_t Start(const std::vector<std::string>& arguments, int* out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  *out = pipeFds[0];
  return pid;
}

void BM_StartToFirstPicture(benchmark::State& state) {
  const std::string& demo = Demo();
  for (auto _ : state) {
    int out = -1;
    const uint64_t started = MonotonicNanoseconds();
    const pid_t pid = Start({VARNEL_PLAYER_PATH, "--report-first-picture", demo}, &out);
    if (pid < 0) return state.SkipWithError("varnel cannot be started");
    char line[128] = {};
    FILE* f = fdopen(out, "r");
    const bool got = f && std::fgets(line, sizeof line, f);
    unsigned long long shown = 0;
    if (f) std::fclose(f);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || std::sscanf(line, "first-picture %llu", &shown) != 1) return state.SkipWithError("no first picture");
    state.SetIterationTime(static_cast<double>(shown - started) / 1e9);
  }
}
BENCHMARK(BM_StartToFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Processor seconds a running child has used so far (user and system), from
// /proc; negative when it cannot be read.
double ChildProcessorSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  char text[1024] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[got] = 0;
  // The command name may hold spaces: the fields after it start at the last ')'.
  const char* rest = std::strrchr(text, ')');
  unsigned long long user = 0, system = 0;
  if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
    return -1;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Opened, shown its first picture and paused: what the idle player costs.
// The opening's work is over after a few seconds; the ten that follow are the
// paused player's alone.
void BM_PausedPlayerProcessorTime(benchmark::State& state) {
  const std::string& demo = Demo();
  for (auto _ : state) {
    int out = -1;
    const pid_t pid = Start({VARNEL_PLAYER_PATH, demo}, &out);
    if (pid < 0) return state.SkipWithError("varnel cannot be started");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double opened = ChildProcessorSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double paused = ChildProcessorSeconds(pid);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(out);
    if (opened < 0 || paused < 0) return state.SkipWithError("the player's processor time cannot be read");
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    state.counters["cpu_seconds_in_15s"] = cpu;
    state.counters["paused_percent_of_a_core"] = (paused - opened) / 10 * 100;
    state.SetIterationTime(15);
  }
}
BENCHMARK(BM_PausedPlayerProcessorTime)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace varnel
