#include <gtest/gtest.h>
#include <signal.h>

#include <mutex>
#include <string>

#include "platform/TerminationSignals.h"
#include "tests/support/WaitUntil.h"

namespace varnel {
namespace {

// A part the watch's owner cannot reach (a control from a module) finishes
// its work before the owner ends the process; a part that is gone is not called.
TEST(TerminationSignals, HooksFinishBeforeTheWatchIsToldAndOnlyWhileTheyLive) {
  std::mutex mutex;
  std::string said;
  auto note = [&](const std::string& what) {
    std::lock_guard lock(mutex);
    said += what;
  };
  TerminationHook clip([&] { note("clip "); });
  auto gone = std::make_unique<TerminationHook>([&] { note("gone "); });
  gone.reset();
  TerminationWatch watch([&](int signal) { note("signal " + std::to_string(signal)); });
  ASSERT_TRUE(watch.Active());
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(test::WaitUntil([&] {
    std::lock_guard lock(mutex);
    return said.find("signal") != std::string::npos;
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(said, "clip signal " + std::to_string(SIGTERM));
}

}  // namespace
}  // namespace varnel
