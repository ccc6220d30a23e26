/*
 * Puts both blocking waits of the two-slot frame pipeline, the loader's for a free slot and the
 * display's for a filled one, through the same two tests. Each test brings the slots into the
 * state that makes the chosen side wait, starts that wait on another thread and checks after 20 ms
 * that it still stands. A hand-over or a stop from the test's thread must then end it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "playback/FramePipeline.h"

namespace varnel {
namespace {

// The stop handshake gives up on a thread after 2.5 s.
constexpr auto kHandshake = std::chrono::milliseconds(2500);

enum class Side { Loader, Display };

int Acquire(FramePipeline& pipeline, Side side, const std::atomic<int32_t>& running) {
  return side == Side::Loader ? pipeline.AcquireFreeSlot(running) : pipeline.AcquireFilledSlot(running);
}

// Both slots full (the loader waits) or both empty (the display waits).
void MakeWait(FramePipeline& pipeline, Side side) {
  if (side == Side::Loader) {
    pipeline.MarkFilled(0);
    pipeline.MarkFilled(1);
  }
}

class FramePipelineWait : public testing::TestWithParam<Side> {};

TEST_P(FramePipelineWait, TheOtherThreadsHandOverEndsTheWait) {
  FramePipeline pipeline;
  MakeWait(pipeline, GetParam());
  std::atomic<int32_t> running{1};
  auto waiting = std::async(std::launch::async, [&] { return Acquire(pipeline, GetParam(), running); });
  ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  // Slot 0 stays as it was, so the index returned must be 1 for either side.
  if (GetParam() == Side::Loader) pipeline.ReleaseSlot(1);
  else pipeline.MarkFilled(1);
  ASSERT_EQ(waiting.wait_for(kHandshake), std::future_status::ready);
  EXPECT_EQ(waiting.get(), 1);
}

TEST_P(FramePipelineWait, AStopEndsTheWaitWithinTheHandshake) {
  FramePipeline pipeline;
  MakeWait(pipeline, GetParam());
  std::atomic<int32_t> running{1};
  auto waiting = std::async(std::launch::async, [&] { return Acquire(pipeline, GetParam(), running); });
  ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  // The flag falls before the wake: a thread woken first could still read 1 and wait on.
  running.store(0);
  pipeline.WakeWaiters();
  ASSERT_EQ(waiting.wait_for(kHandshake), std::future_status::ready);
  EXPECT_EQ(waiting.get(), FramePipeline::kStopping);
}

INSTANTIATE_TEST_SUITE_P(BothThreads, FramePipelineWait, testing::Values(Side::Loader, Side::Display),
                         [](const auto& info) { return info.param == Side::Loader ? "Loader" : "Display"; });

}  // namespace
}  // namespace varnel
