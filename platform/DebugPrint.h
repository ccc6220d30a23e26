#pragma once

namespace varnel {

// Debugger output: a printf-style text of at most 2,000 characters on standard
// error. There is no log file and no log level.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace varnel
