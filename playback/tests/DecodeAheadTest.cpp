// The pictures decoded ahead by the pool: the same pixels in the order they
// were handed in, the same pictures as with the display thread's own decoder,
// and no allocation per picture anywhere while they play (operator new is
// counted in this executable only).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "platform/codec/J2KDecoder.h"
#include "playback/DecodeAheadRenderPath.h"
#include "playback/RecordingEnginePanel.h"
#include "player/PlayThrough.h"
#include "player/PlayerCore.h"
#include "player/RecordingPictures.h"
#include "records/RecordRules.h"
#include "tests/support/SampleFixture.h"

namespace {
std::atomic<size_t> allocations{0};
}

// The replacement pairs malloc with free itself; GCC cannot see that once it
// inlines one side into a caller of the other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
// The nothrow forms too: their memory comes back through the deletes below.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace varnel {
namespace {

using test::SampleFixture;

constexpr size_t kSettled = 8;  // pictures before the count starts: buffers grow to size

// Notes each picture's field counter and camera; decodes on this thread as
// the display's renderer does when it is handed whole records.
class NotingRenderer final : public FrameRenderer {
 public:
  NotingRenderer() : pixels_(new uint8_t[kJ2KDestinationBytes]) { seen_.reserve(4096); }
  void Arm() { armed_.store(true); }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    const FrameHeader h = FrameHeader::FromBytes(record);
    const uint32_t p = PictureOffset(h);
    int width = 0, height = 0;
    const bool ok =
        decoder_.DecodeBuf(record + p, size - static_cast<int32_t>(p), pixels_.get(), width, height, &info_) == kJ2KOk;
    return Note(record, ok && width > 0);
  }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return false; }
  bool CanShowDecoded() const override { return true; }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t, const BITMAPINFO& info, const uint8_t* pixels, size_t,
                                  const DecodedPictureWork*) override {
    return Note(record, pixels && info.bmiHeader.biWidth > 0 && info.bmiHeader.biBitCount == 32);
  }

  std::vector<uint64_t> seen_;  // field counter << 8 | camera
  size_t allocationsSettled = 0, allocationsLast = 0;

 private:
  bool Note(const uint8_t* record, bool ok) {
    if (!armed_.load() || !ok) return ok;
    const FrameHeader h = FrameHeader::FromBytes(record);
    if (seen_.size() < seen_.capacity()) seen_.push_back(uint64_t{h.fieldCounter} << 8 | h.camera);
    if (seen_.size() == kSettled) allocationsSettled = allocations.load();
    allocationsLast = allocations.load();
    return true;
  }
  J2KDecoder decoder_;
  std::unique_ptr<uint8_t[]> pixels_;
  BITMAPINFO info_{};
  std::atomic<bool> armed_{false};
};

struct PlayRun {
  PlayThroughResult result;
  std::vector<uint64_t> seen;
  size_t allocationsWhilePlaying = 0;
};

PlayRun PlayWith(const std::string& path, int decoders) {
  PlayerCore core({.renderer = [](DisplayFrameRenderer&) { return std::make_unique<NotingRenderer>(); },
                   .decodeWorkers = decoders});
  NotingRenderer& renderer = core.RendererAs<NotingRenderer>();
  PlayThroughOptions options;
  options.timeout = std::chrono::seconds(120);
  PlayRun run;
  run.result = PlayThrough(
      path, core, [&] { renderer.Arm(); }, options);
  run.seen = renderer.seen_;
  run.allocationsWhilePlaying = renderer.allocationsLast - renderer.allocationsSettled;
  return run;
}

SampleOptions MixedSixteen() {
  SampleOptions o;
  o.cameras = 16;
  o.grouping = SampleGrouping::Mixed;
  o.seconds = 6;
  o.picturesPerSecond = 10;
  return o;
}

// The renderer's work beside the decode: made once per job, noted on the
// submitting thread, done on a worker, handed back with its picture.
class WorkCountingRenderer final : public FrameRenderer {
 public:
  struct Work final : DecodedPictureWork {
    int noted = 0;  // the how-manieth BeforeDecode of the renderer
    const uint8_t* decodedRecord = nullptr;
    std::thread::id doneOn;
  };
  bool ShowRecorderPicture(const uint8_t*, int32_t) override { return false; }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return false; }
  std::unique_ptr<DecodedPictureWork> MakeDecodedPictureWork() override {
    ++made;
    return std::make_unique<Work>();
  }
  void BeforeDecode(DecodedPictureWork& w) override { static_cast<Work&>(w).noted = ++before; }
  void AfterDecode(DecodedPictureWork& w, const uint8_t* record, int32_t, const BITMAPINFO&, const uint8_t*,
                   size_t) override {
    static_cast<Work&>(w).decodedRecord = record;
    static_cast<Work&>(w).doneOn = std::this_thread::get_id();
  }
  int made = 0;
  int before = 0;
};

// Pictures of three sizes finish out of order on four workers; they come out
// in the order they went in, each as the one-thread decoder makes it, with
// the renderer's work done beside the decode only when it was asked for.
TEST(DecodeAhead, PoolGivesThePicturesBackInOrder) {
  SampleFixture sample(MixedSixteen());
  RecordingPictures pictures;
  ASSERT_TRUE(CollectRecordingPictures(sample.Path(), pictures));
  ASSERT_GT(pictures.records.size(), 40u);

  J2KDecoder reference;
  std::vector<uint8_t> expected(kJ2KDestinationBytes);
  WorkCountingRenderer renderer;
  PictureDecodePool pool(4, &renderer);
  EXPECT_EQ(renderer.made, 8) << "two jobs a worker, each with its work";
  EXPECT_FALSE(pool.OldestDone());
  size_t in = 0, out = 0;
  while (out < pictures.records.size()) {
    while (in < pictures.records.size() && pool.HasRoom()) {
      const auto& r = pictures.records[in];
      pool.Submit(r.data(), static_cast<int32_t>(r.size()), PlayMode::Play, false, in % 3 == 0);
      ++in;
    }
    const DecodedPicture* p = pool.Oldest(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(pool.OldestDone());
    if (out % 3 == 0) {
      ASSERT_NE(p->work, nullptr) << out;
      const auto& work = static_cast<const WorkCountingRenderer::Work&>(*p->work);
      // Noted for every picture handed in: its decode's size depends on it.
      EXPECT_EQ(work.noted, static_cast<int>(out + 1));
      EXPECT_EQ(work.decodedRecord, p->record);
      EXPECT_NE(work.doneOn, std::this_thread::get_id());
    } else {
      EXPECT_EQ(p->work, nullptr) << out;
    }
    const auto& r = pictures.records[out++];
    ASSERT_EQ(p->size, static_cast<int32_t>(r.size()));
    ASSERT_EQ(std::memcmp(p->record, r.data(), r.size()), 0);
    ASSERT_TRUE(p->decoded);
    const PictureSpan c = RecorderCodestream(r);
    int width = 0, height = 0;
    BITMAPINFO info{};
    ASSERT_EQ(reference.DecodeBuf(c.data, c.size, expected.data(), width, height, &info), kJ2KOk);
    ASSERT_EQ(p->info.bmiHeader.biWidth, width);
    ASSERT_EQ(p->info.bmiHeader.biHeight, -height);
    ASSERT_EQ(std::memcmp(p->pixels, expected.data(), static_cast<size_t>(width) * height * 4), 0) << out;
    pool.PopOldest();
  }
  EXPECT_TRUE(pool.Empty());
}

// Through the engine: every record handed over is shown once, nothing is
// dropped, and nothing is allocated once the first pictures have been shown.
// (Which of two filled frame slots goes first depends on timing with either
// decoder, so the pictures are compared as a set.)
TEST(DecodeAhead, EngineShowsEveryPictureWithoutAllocating) {
  SampleFixture sample(MixedSixteen());
  ASSERT_TRUE(sample.Indexed());

  PlayRun one = PlayWith(sample.Path(), 0);
  ASSERT_TRUE(one.result.opened && !one.result.timedOut);
  ASSERT_GT(one.seen.size(), 40u);
  EXPECT_EQ(one.seen.size(), one.result.handedOver);
  EXPECT_EQ(one.allocationsWhilePlaying, 0u);
  std::sort(one.seen.begin(), one.seen.end());
  for (int decoders : {1, 4}) {
    SCOPED_TRACE(decoders);
    PlayRun pooled = PlayWith(sample.Path(), decoders);
    ASSERT_TRUE(pooled.result.opened && !pooled.result.timedOut);
    EXPECT_EQ(pooled.result.dropped, 0u);
    EXPECT_EQ(pooled.seen.size(), pooled.result.handedOver);
    EXPECT_EQ(pooled.allocationsWhilePlaying, 0u);
    std::sort(pooled.seen.begin(), pooled.seen.end());
    EXPECT_EQ(pooled.seen, one.seen);
  }
}

// An opening starts the loading thread before the display thread makes its
// pool, and a pass that ends at once asks whether the workers are done
// meanwhile: the question must never see a pool being replaced (a data race
// that ThreadSanitizer reports).
TEST(DecodeAhead, WorkersQuestionIsSafeWhileThePoolIsReplaced) {
  PlaybackState state;
  PlaybackSettings settings;
  FramePipeline pipeline;
  ManualMillisecondClock clock;
  PicturePacer pacer(clock);
  CountingFrameRenderer renderer;
  RecordingEnginePanel panel;
  DisplayStatistics statistics;
  SoundHeldPictures held;
  std::atomic<int32_t> running{1};
  DecodeAheadRenderPath path(state, settings, pipeline, pacer, renderer, panel, statistics, held, running, [](int) {});
  std::atomic<bool> asking{true};
  std::atomic<int> answers{0};
  std::thread loader([&] {
    while (asking.load()) answers.fetch_add(path.Empty() ? 1 : 0);
  });
  // Nothing is ever handed in, so every answer is "empty".
  while (answers.load() == 0) std::this_thread::yield();
  for (int decoders : {1, 2, 0, 3, 1, 0, 2}) {
    path.MakePool(decoders);
    EXPECT_EQ(path.HasPool(), decoders > 0);
  }
  asking.store(false);
  loader.join();
}

}  // namespace
}  // namespace varnel
