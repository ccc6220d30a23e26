#pragma once
#include <functional>
#include <string>
#include <vector>

namespace varnel::test {

// What one child process took: its exit status (-1 when a signal ended it)
// and its peak resident memory, from its own wait4 record (so children the
// test ran before do not count).
struct ChildResources {
  int status = -1;
  long peakResidentKb = 0;
};

// Runs body in a forked child; its result is the child's exit status.
ChildResources RunInChild(const std::function<int()>& body);

// Runs a program with arguments (no shell), its output and errors into
// outPath and errPath; killed after timeoutSeconds.
ChildResources RunProgram(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
                          int timeoutSeconds = 60);

}  // namespace varnel::test
