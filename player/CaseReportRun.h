#pragma once
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnel {

// The case report of the open recording from the player: "varnel-tool
// report" run as a process of its own, so that the report is the tool's
// (one writer of the PDF and its JSON) and the window goes on meanwhile.
// A thread of the run's own reads what the tool prints and waits for its
// end, then tells the line for the panel: where the report went, or why
// there is none.
//
// Threads: Start, Running and Stop on the user-interface thread; `done` is
// called on the run's thread.
class CaseReportRun {
 public:
  // tool: the varnel-tool to run; empty: the one beside the program.
  explicit CaseReportRun(std::string tool, std::function<void(std::u16string)> done);
  ~CaseReportRun();
  CaseReportRun(const CaseReportRun&) = delete;
  CaseReportRun& operator=(const CaseReportRun&) = delete;

  // Starts the report: arguments after "report" (the recording, --out, ...).
  // The line for the panel when it cannot start (empty when it started).
  std::u16string Start(const std::vector<std::string>& arguments);
  bool Running() const { return running_.load(); }
  // A report still being written is ended (the tool names its files only
  // once whole, so none is left half written) and its thread joined.
  void Stop();

  // The varnel-tool beside the running program.
  static std::string ToolBesideProgram();
  // The line for the panel from what the tool printed (stdout and stderr
  // in one) and its exit status.
  static std::u16string Outcome(const std::string& printed, int status);

 private:
  void Wait(int output);

  const std::string tool_;
  const std::function<void(std::u16string)> done_;
  std::atomic<bool> running_{false};
  std::mutex pidLock_;
  pid_t pid_ = -1;  // the tool running, -1 for none
  std::thread waiter_;
};

}  // namespace varnel
