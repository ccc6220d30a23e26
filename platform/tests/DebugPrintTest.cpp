/*
 * Checks that debug output appears only when VARNEL_DEBUG asks for it; unset, empty and "0" all
 * keep it silent. Standard error is redirected to a temporary file around one call and read back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/DebugPrint.h"

namespace varnel {
namespace {

// What DebugPrint wrote to standard error with VARNEL_DEBUG as given (null: unset).
std::string PrintedWith(const char* value) {
  if (value) setenv("VARNEL_DEBUG", value, 1);
  else unsetenv("VARNEL_DEBUG");
  std::FILE* capture = std::tmpfile();
  // Sends text buffered earlier to the real standard error, not into the capture.
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(capture), STDERR_FILENO);
  DebugPrint("===>>> Display Manager WM_DESTROY %d\r\n", 7);
  // Must come before the descriptor is restored, or buffered output would miss the capture.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::rewind(capture);
  char text[128] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, capture);
  std::fclose(capture);
  unsetenv("VARNEL_DEBUG");
  return std::string(text, got);
}

TEST(DebugPrint, WritesOnlyWhenAsked) {
  EXPECT_EQ(PrintedWith(nullptr), "");
  EXPECT_EQ(PrintedWith(""), "");
  EXPECT_EQ(PrintedWith("0"), "");
  EXPECT_EQ(PrintedWith("1"), "===>>> Display Manager WM_DESTROY 7\r\n");
}

}  // namespace
}  // namespace varnel
