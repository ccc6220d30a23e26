/*
 * Runs a throwaway PulseAudio server and its recorder as child processes for tests. The
 * constructor makes a temporary folder, starts the server with its paths inside it, polls the
 * socket until a connection succeeds and only then sets PULSE_SERVER; a failure is left as text in
 * error_, which decides Running. A recording is a second child whose progress is read from the
 * size of its output file. The destructor ends the recorder, then the server, and removes the
 * folder last. A second class only redirects PULSE_SERVER and puts the earlier value back.
 */
#include "platform/audio/tests/PrivateSoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace varnel {
namespace {

bool Accepts(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short of the array, so the path stays
  // terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

void EndChild(pid_t pid) {
  // A stopped process does not act on SIGTERM until it continues, so a frozen server is woken
  // first.
  kill(pid, SIGCONT);
  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // waitpid with WNOHANG answers 0 while the child still runs. After 5 s it is killed, and the
  // blocking wait then reaps it so that no zombie stays behind.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Starts a program with its standard output in outPath (or nowhere); -1 when it did not start.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& outPath) {
  // The pointers refer to the strings in args and env, which are this function's own copies and
  // outlive the spawn call. Both arrays must end in a null pointer.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC empties an earlier recording before the program runs, so any size above zero is this
  // child's output.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.empty() ? "/dev/null" : outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
  char pattern[] = "/tmp/varnel-sound-XXXXXX";
  if (!mkdtemp(pattern)) {
    error_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  for (const char* sub : {"/home", "/run", "/state"}) std::filesystem::create_directories(folder_ + sub);

  // Everything the server looks for lives in the folder, so a server of the
  // machine or of another test is never touched.
  pid_ =
      Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
             "--system=no", "--log-target=file:" + folder_ + "/log", "--load=module-null-sink sink_name=probe",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native"},
            {"HOME=" + folder_ + "/home", "XDG_RUNTIME_DIR=" + folder_ + "/run",
             "PULSE_RUNTIME_PATH=" + folder_ + "/run", "PULSE_STATE_PATH=" + folder_ + "/state", "PATH=/usr/bin:/bin"},
            "");
  if (pid_ < 0) {
    error_ = "pulseaudio could not be started (is the pulseaudio package installed?)";
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!Accepts(folder_ + "/native")) {
    int status = 0;
    // This call has reaped the child, so pid_ goes back to -1: the destructor must not signal a
    // process id that may since belong to another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "pulseaudio ended at start; see " + folder_ + "/log";
      return;
    }
    // pid_ stays set here, because the child still runs and the destructor has to end it.
    if (std::chrono::steady_clock::now() > deadline) {
      error_ = "pulseaudio did not open its socket within 15 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  setenv("PULSE_SERVER", Address().c_str(), 1);
}

PrivateSoundServer::~PrivateSoundServer() {
  StopRecording();
  unsetenv("PULSE_SERVER");
  if (pid_ > 0) EndChild(pid_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool PrivateSoundServer::StartRecording(const std::string& path, int rate) {
  StopRecording();
  if (!Running()) return false;
  recordingPath_ = path;
  recorder_ = Spawn({"parec", "--server=" + Address(), "--device=probe.monitor", "--latency-msec=10", "--format=s16le",
                     "--channels=1", "--rate=" + std::to_string(rate), "--raw"},
                    {"HOME=" + folder_ + "/home", "PATH=/usr/bin:/bin"}, path);
  if (recorder_ < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (RecordedBytes() == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

size_t PrivateSoundServer::RecordedBytes() const {
  std::error_code error;
  const auto size = std::filesystem::file_size(recordingPath_, error);
  return error ? 0 : static_cast<size_t>(size);
}

void PrivateSoundServer::StopRecording() {
  if (recorder_ > 0) EndChild(recorder_);
  recorder_ = -1;
}

void PrivateSoundServer::Freeze() {
  // Without a server pid_ is -1, and kill with -1 would signal every process this one is permitted
  // to signal.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PrivateSoundServer::Thaw() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

NoSoundServer::NoSoundServer() {
  if (const char* p = std::getenv("PULSE_SERVER")) {
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    previous_ = p;
    hadPrevious_ = true;
  }
  setenv("PULSE_SERVER", "unix:/nonexistent/varnel-no-sound-server", 1);
}

NoSoundServer::~NoSoundServer() {
  if (hadPrevious_) setenv("PULSE_SERVER", previous_.c_str(), 1);
  else unsetenv("PULSE_SERVER");
}

}  // namespace varnel
