#pragma once

namespace varnel {

// Debugger output: a printf-style text of at most 2,000 characters. Like a
// debugger's output it is seen only when someone looks: on standard error
// when the environment variable VARNEL_DEBUG is set (to anything but "" or
// "0"), else nowhere. There is no log file and no log level.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace varnel
