#include "platform/DebugPrint.h"

#include <cstdarg>
#include <cstdio>

namespace varnel {

void DebugPrint(const char* format, ...) {
  char text[2001];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, stderr);
}

}  // namespace varnel
