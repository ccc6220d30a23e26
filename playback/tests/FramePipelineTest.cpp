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
  if (GetParam() == Side::Loader) pipeline.ReleaseSlot(1);
  else
    pipeline.MarkFilled(1);
  ASSERT_EQ(waiting.wait_for(kHandshake), std::future_status::ready);
  EXPECT_EQ(waiting.get(), 1);
}

TEST_P(FramePipelineWait, AStopEndsTheWaitWithinTheHandshake) {
  FramePipeline pipeline;
  MakeWait(pipeline, GetParam());
  std::atomic<int32_t> running{1};
  auto waiting = std::async(std::launch::async, [&] { return Acquire(pipeline, GetParam(), running); });
  ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  running.store(0);
  pipeline.WakeWaiters();
  ASSERT_EQ(waiting.wait_for(kHandshake), std::future_status::ready);
  EXPECT_EQ(waiting.get(), FramePipeline::kStopping);
}

INSTANTIATE_TEST_SUITE_P(BothThreads, FramePipelineWait, testing::Values(Side::Loader, Side::Display),
                         [](const auto& info) { return info.param == Side::Loader ? "Loader" : "Display"; });

// The ring hands records over in the order they were filled, whichever slots
// they went through, with the display taking the oldest while the loader refills.
TEST(FramePipelineRing, RecordsComeOutInTheOrderFilled) {
  FramePipeline pipeline;
  pipeline.SetSlotCount(FramePipeline::SlotCountFor(3));
  ASSERT_EQ(pipeline.SlotCount(), 5);
  pipeline.SetDeep(true);
  std::atomic<int32_t> running{1};
  uint32_t filled = 0, shown = 0;
  for (int round = 0; round < 40; ++round) {
    // Fill a varying number, then show a varying number: the free slots are
    // scattered over the ring.
    for (int n = 0; n < 1 + round % 4 && filled - shown < 5; ++n) {
      const int slot = pipeline.AcquireFreeSlot(running);
      ASSERT_GE(slot, 0);
      pipeline.Slot(slot).offset = filled++;
      pipeline.MarkFilled(slot);
    }
    for (int n = 0; n < 1 + round % 3 && shown < filled; ++n) {
      const int slot = pipeline.AcquireFilledSlot(running);
      ASSERT_GE(slot, 0);
      EXPECT_EQ(pipeline.Slot(slot).offset, shown++);
      pipeline.ReleaseSlot(slot);
    }
  }
  EXPECT_GT(shown, 40u);
  EXPECT_TRUE(pipeline.AllFree() == (shown == filled));
}

// A paced display keeps the loader two records ahead however long the ring:
// a seek is seen after as few pictures as ever. Going deep lets it on.
TEST(FramePipelineRing, TheLoaderStaysTwoAheadUntilTheDisplayGoesDeep) {
  FramePipeline pipeline;
  pipeline.SetSlotCount(FramePipeline::SlotCountFor(4));
  std::atomic<int32_t> running{1};
  for (int i = 0; i < FramePipeline::kPacedDepth; ++i) pipeline.MarkFilled(pipeline.AcquireFreeSlot(running));
  auto waiting = std::async(std::launch::async, [&] { return pipeline.AcquireFreeSlot(running); });
  ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  pipeline.SetDeep(true);
  ASSERT_EQ(waiting.wait_for(kHandshake), std::future_status::ready);
  EXPECT_GE(waiting.get(), FramePipeline::kPacedDepth);
  running.store(0);
}

}  // namespace
}  // namespace varnel
