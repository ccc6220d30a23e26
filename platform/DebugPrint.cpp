/*
 * Formats a message into a fixed buffer and writes it to standard error, asking the environment
 * again on each call.
 */
#include "platform/DebugPrint.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varnel {
namespace {

bool DebugOutputWanted() {
  const char* value = std::getenv("VARNEL_DEBUG");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

void DebugPrint(const char* format, ...) {
  if (!DebugOutputWanted()) return;
  // Room for 2,000 characters and the terminator; vsnprintf cuts longer text.
  char text[2001];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, stderr);
}

}  // namespace varnel
