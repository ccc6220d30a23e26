/*
 * Runs the report tool as a child process and turns what it prints into one line for the panel.
 * Start spawns the child with both its output streams on one pipe and gives the read end to a
 * waiter thread, where Wait reads to the end, collects the exit status and passes Outcome's line
 * to done_. pid_ is shared with Stop under pidLock_. Since done_ runs on the waiter, it must call
 * neither Start nor Stop, which join that thread.
 */
#include "player/CaseReportRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/TextUnits.h"

extern char** environ;

namespace varnel {
namespace {

constexpr std::string_view kToolPrefix = "varnel-tool report: ";

// The string value of "key" in the tool's one-line JSON; empty when absent.
std::string JsonString(const std::string& text, const std::string& key) {
  const std::string opening = "\"" + key + "\":\"";
  size_t at = text.find(opening);
  if (at == std::string::npos) return {};
  std::string value;
  for (at += opening.size(); at < text.size() && text[at] != '"'; ++at) {
    // A backslash is dropped and the character after it kept as it is, so an escaped quote does
    // not end the value.
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value += text[at];
  }
  return value;
}

// The tool's last complaint on standard error, without its prefix.
std::string LastComplaint(const std::string& printed) {
  std::string last;
  size_t start = 0;
  while (start < printed.size()) {
    size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    const std::string line = printed.substr(start, end - start);
    // The last matching line wins. Lines opening with a brace are taken for the JSON result and
    // passed over.
    if (line.rfind(kToolPrefix, 0) == 0) last = line.substr(kToolPrefix.size());
    else if (!line.empty() && line[0] != '{') last = line;
    start = end + 1;
  }
  return last;
}

}  // namespace

CaseReportRun::CaseReportRun(std::string tool, std::function<void(std::u16string)> done)
    : tool_(tool.empty() ? ToolBesideProgram() : std::move(tool)), done_(std::move(done)) {}

CaseReportRun::~CaseReportRun() { Stop(); }

std::string CaseReportRun::ToolBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path() / "varnel-tool").string();
}

std::u16string CaseReportRun::Start(const std::vector<std::string>& arguments) {
  if (running_.load()) return u"A case report is being written already";
  // A thread that has finished stays joinable until joined, and assigning to a joinable
  // std::thread ends the program.
  if (waiter_.joinable()) waiter_.join();
  int output[2];
  // The child keeps only the copies made by dup2, which do not carry the close-on-exec flag; the
  // pipe's own two descriptors close in it.
  if (::pipe2(output, O_CLOEXEC) != 0) return u"Case report: " + ToUtf16(std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> args{tool_, "report"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete by now and stay unchanged until
  // the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, tool_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (failed) {
    ::close(output[0]);
    return u"Case report: cannot run " + ToUtf16(tool_) + u": " + ToUtf16(std::strerror(failed));
  }
  {
    std::lock_guard guard(pidLock_);
    pid_ = pid;
  }
  // Set before the thread exists: a tool that ends at once could otherwise have its false
  // overwritten by this true, and no later report would start.
  running_.store(true);
  waiter_ = std::thread([this, fd = output[0]] { Wait(fd); });
  return {};
}

void CaseReportRun::Wait(int output) {
  std::string printed;
  char buffer[4096];
  for (;;) {
    // Gives 0 once no write end is left open. Start closed the parent's, so the end comes when the
    // child's copies are gone.
    const ssize_t n = ::read(output, buffer, sizeof buffer);
    if (n > 0) printed.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(output);
  pid_t pid;
  {
    std::lock_guard guard(pidLock_);
    pid = pid_;
  }
  // Waited for without reaping it first: until pid_ is cleared, Stop may
  // still signal it, and a reaped id could be another process's by then.
  siginfo_t ended{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
  {
    std::lock_guard guard(pidLock_);
    pid_ = -1;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // An end by signal is reported as 128 plus its number: SIGTERM, 15, gives 143.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  running_.store(false);
  done_(Outcome(printed, code));
}

void CaseReportRun::Stop() {
  {
    std::lock_guard guard(pidLock_);
    // The test matters, as kill with -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  // Joined with the lock released, because Wait takes pidLock_ on its way out.
  if (waiter_.joinable()) waiter_.join();
}

std::u16string CaseReportRun::Outcome(const std::string& printed, int status) {
  const std::string pdf = JsonString(printed, "pdf");
  const std::string complaint = LastComplaint(printed);
  // A named PDF is reported even when the status is not 0; the complaint then follows in brackets.
  if (!pdf.empty()) return u"Case report: " + ToUtf16(pdf) + (status == 0 ? u"" : u" (" + ToUtf16(complaint) + u")");
  if (!complaint.empty()) return u"No case report: " + ToUtf16(complaint);
  return u"No case report: the tool ended with status " + ToUtf16(std::to_string(status));
}

}  // namespace varnel
