#pragma once
#include <functional>
#include <string>
#include <vector>

namespace varnel {

// Runs "varnel-tool COMMAND INPUT ARGS..." once per input, each in a process
// of its own (so that inputs share nothing, not even a crash), jobs at a
// time (0: one per processor). Prints one JSON line per input, in the order
// of the inputs, as soon as it and those before it are done: the command's
// own line with "input" first, or {"input":...,"error":...,"status":N} when
// it failed; what the command wrote on standard error follows it there.
// SIGINT and SIGTERM are passed on to the commands running, and no more are
// started. Exit status: 0 when every input succeeded, 1 when some did not,
// 128 + the signal when interrupted. User-interface thread.
int RunPerInput(const char* command, const std::vector<std::string>& inputs, int jobs,
                const std::function<std::vector<std::string>(const std::string& input)>& argumentsFor);

// Where an input's files go under an output folder: its path made relative
// ("/cases/7/VIDEO.AJ0" and "cases/7/VIDEO.AJ0" give "cases/7/VIDEO.AJ0"),
// without ".." or ".", so that distinct inputs never share a folder.
std::string InputFolderName(const std::string& input);

}  // namespace varnel
