/*
 * Tests named events and the handshake that stops a thread through a run flag and a wake event.
 * One worker obeys the flag and returns its own code; the other ignores it, is given up on, and is
 * still joined by its destructor.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Event.h"
#include "platform/Thread.h"

namespace varnel {
namespace {

TEST(NamedEvent, SameNameIsSameEventAndAutoResets) {
  auto a = OpenNamedEvent("Data Load");
  auto b = OpenNamedEvent("Data Load");
  auto other = OpenNamedEvent("Data Display");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), other.get());
  EXPECT_NE(OpenNamedEvent("").get(), OpenNamedEvent("").get());

  a->Set();
  EXPECT_TRUE(b->WaitFor(0));
  EXPECT_FALSE(b->WaitFor(0)) << "an auto-reset event lets one waiter through";
  EXPECT_FALSE(other->WaitFor(1));
}

TEST(StopThreadHandshake, StopsAThreadThatWaitsOnItsEvent) {
  auto wake = OpenNamedEvent("");
  std::atomic<int32_t> running{1};
  Thread thread;
  ASSERT_TRUE(thread.Start("worker", [&] {
    while (running.load()) wake->Wait();
    return 7u;
  }));
  EXPECT_EQ(StopThreadHandshake(running, *wake, thread), 7u);
  EXPECT_TRUE(thread.HasEnded());
}

TEST(StopThreadHandshake, AbandonsAThreadThatDoesNotEndAndStillJoinsIt) {
  auto wake = OpenNamedEvent("");
  // Declared outside the block, like the flags, because the abandoned thread uses them until it is
  // joined.
  auto release = OpenNamedEvent("");
  std::atomic<int32_t> running{1};
  std::atomic<int> touched{0};
  int sleptMs = 0;
  {
    Thread thread;
    ASSERT_TRUE(thread.Start("stuck", [&] {
      release->Wait();  // ignores the run flag
      touched.store(1);
      return 0u;
    }));
    const uint32_t code = StopThreadHandshake(running, *wake, thread, [&](uint32_t ms) { sleptMs += ms; });
    EXPECT_EQ(code, kAbandonedExitCode);
    EXPECT_EQ(thread.ExitCode(), kAbandonedExitCode);
    // The callback adds up the requested pauses: 10 + 2450 = 2460 ms before the thread is given
    // up.
    EXPECT_EQ(sleptMs, 10 + 49 * 50);
    EXPECT_FALSE(thread.HasEnded());
    // Without this the worker would never return and the destructor would wait for ever.
    release->Set();
  }  // the destructor waits for the abandoned thread
  EXPECT_EQ(touched.load(), 1);
}

}  // namespace
}  // namespace varnel
