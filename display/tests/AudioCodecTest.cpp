/*
 * Tests how CAudioCodec stages samples, queues them as blocks, waits for a free entry and closes.
 * A fake output device stands in for the sound hardware: it records each block it is given and
 * reports one as played only when the test calls Play, so a full queue stays full for as long as a
 * test needs. FakeOutput hands that device to the codec through its factory and keeps a pointer
 * for inspection. Tests that expect a blocking call run it on a second thread and watch an atomic
 * flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "display/AudioOutputs.h"
#include "display/CAudioCodec.h"

namespace varnel {
namespace {

using std::chrono::milliseconds;

// A device that plays nothing until told: each written block is kept with a
// copy of its samples, and Play marks the oldest one done.
class FakeDevice final : public WaveOutDevice {
 public:
  explicit FakeDevice(const WAVEFORMATEX& format) : WaveOutDevice(format) {}
  // Close has to run here, while the object is still a FakeDevice: in the base destructor virtual
  // calls no longer reach these overrides, and the lists and mutex are already gone.
  ~FakeDevice() override { Close(); }

  std::vector<std::vector<uint8_t>> Blocks() {
    std::lock_guard lock(mutex_);
    return written_;
  }
  // Needs at least one playing block, since front() of an empty vector is undefined. The header
  // leaves the list under the lock, but MarkDone runs after it is released, so whatever that sets
  // off can take mutex_ again.
  void Play() {
    WAVEHDR* header;
    {
      std::lock_guard lock(mutex_);
      header = playing_.front();
      playing_.erase(playing_.begin());
    }
    MarkDone(*header);
  }
  int Playing() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(playing_.size());
  }

 protected:
  void Queue(WAVEHDR& header) override {
    std::lock_guard lock(mutex_);
    // The bytes are copied, so a test can still compare them after the codec has reused the buffer
    // behind lpData.
    written_.emplace_back(header.lpData, header.lpData + header.dwBufferLength);
    playing_.push_back(&header);
  }
  // Takes the whole list in one swap and then reports each block as done without holding the lock,
  // as Play does. The copies in written_ stay.
  void Drop() override {
    std::vector<WAVEHDR*> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(playing_);
    }
    for (WAVEHDR* h : dropped) MarkDone(*h);
  }
  void Finish() override {}

 private:
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> written_;
  std::vector<WAVEHDR*> playing_;
};

// The codec owns the device; the pointer here is borrowed, replaced on each opening and not to be
// used once the codec has let the device go. The factory captures this, so the struct must stay
// where it was built.
struct FakeOutput {
  FakeDevice* device = nullptr;
  WAVEFORMATEX format{};
  CAudioCodec codec{[this](const WAVEFORMATEX& f) {
    format = f;
    auto d = std::make_unique<FakeDevice>(f);
    device = d.get();
    return d;
  }};
};

// Values wrap at 256: Ramp(250, 8) gives 250 to 255, then 0 and 1.
std::vector<uint8_t> Ramp(uint32_t from, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), static_cast<uint8_t>(from));
  return bytes;
}

// Polls every millisecond and gives up after ten seconds with false, so a condition that stays
// unmet becomes a failed expectation.
template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// The code given to OpenOutput ends up unchanged as the format tag. One channel of 8 bits makes a
// block of 1 byte, so bytes per second equal samples per second.
TEST(AudioCodec, OpensTheDeviceWithTheRecordersFormat) {
  for (uint16_t code : {uint16_t{7}, uint16_t{1}}) {
    FakeOutput out;
    EXPECT_EQ(out.codec.OpenOutput(0, code), 1);
    ASSERT_TRUE(out.device);
    EXPECT_EQ(out.format.wFormatTag, code);
    EXPECT_EQ(out.format.nChannels, 1);
    EXPECT_EQ(out.format.nSamplesPerSec, 8008u);
    EXPECT_EQ(out.format.nAvgBytesPerSec, 8008u);
    EXPECT_EQ(out.format.nBlockAlign, 1);
    EXPECT_EQ(out.format.wBitsPerSample, 8);
  }
}

// Hand-offs, and the blocks the device has been given after each of them.
TEST(AudioCodec, StagesUntilMoreThan1024BytesThenQueuesThemAsOneBlock) {
  // Entry i of blocksAfterEach belongs to hand-off i. With 255 x 5, four hand-offs stage 1,020
  // bytes, which is not yet more than 1,024; the fifth makes 1,275 and all of it goes out as one
  // block.
  struct Case {
    const char* name;
    std::vector<uint32_t> handOffs;
    std::vector<size_t> blocksAfterEach;
    std::vector<int32_t> blockLengths;
  };
  const Case cases[] = {
      {"255 x 5", {255, 255, 255, 255, 255}, {0, 0, 0, 0, 1}, {1275}},
      {"1,024 waits, one more queues", {1024, 1}, {0, 1}, {1025}},
      {"1,025 at once", {1025}, {1}, {1025}},
      {"three blocks queue without waiting", {1100, 1100, 1100}, {1, 2, 3}, {1100, 1100, 1100}},
  };
  for (const Case& c : cases) {
    FakeOutput out;
    out.codec.OpenOutput(0, 7);
    std::vector<uint8_t> sent;
    for (size_t i = 0; i < c.handOffs.size(); ++i) {
      // Each ramp goes on where the last one ended, so a lost or reordered piece shows in the
      // final comparison.
      const auto samples = Ramp(static_cast<uint32_t>(sent.size()), c.handOffs[i]);
      EXPECT_EQ(out.codec.WriteSamples(c.handOffs[i], samples.data()), 0);
      sent.insert(sent.end(), samples.begin(), samples.end());
      EXPECT_EQ(out.device->Blocks().size(), c.blocksAfterEach[i]) << c.name << ", hand-off " << i;
    }
    // The blocks together hold every sample in the order handed over.
    std::vector<uint8_t> played;
    std::vector<int32_t> lengths;
    for (const auto& block : out.device->Blocks()) {
      played.insert(played.end(), block.begin(), block.end());
      lengths.push_back(static_cast<int32_t>(block.size()));
    }
    EXPECT_EQ(lengths, c.blockLengths) << c.name;
    EXPECT_EQ(played, sent) << c.name;
  }
}

// Three blocks fill the queue, so the fourth hand-off has to run on its own thread or the test
// would block itself.
TEST(AudioCodec, AFourthBlockWaitsUntilTheFirstHasPlayed) {
  FakeOutput out;
  out.codec.OpenOutput(0, 1);
  const auto samples = Ramp(0, 1025);
  for (int i = 0; i < 3; ++i) out.codec.WriteSamples(1025, samples.data());
  ASSERT_EQ(out.device->Playing(), 3);

  std::atomic<bool> returned{false};
  std::thread writer([&] {
    out.codec.WriteSamples(1025, samples.data());
    returned.store(true);
  });
  // Gives the writer time to return too early. A thread that starts late cannot make a correct
  // codec fail here.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_FALSE(returned.load()) << "queued while all three entries were playing";
  EXPECT_EQ(out.device->Blocks().size(), 3u);
  out.device->Play();
  EXPECT_TRUE(WaitFor([&] { return returned.load(); }));
  writer.join();
  EXPECT_EQ(out.device->Blocks().size(), 4u);
  // One block has played and one was added, so three are playing again out of four written.
  EXPECT_EQ(out.device->Playing(), 3);
}

TEST(AudioCodec, AWriterAskedToStopLeavesAFullQueueAtOnceWithoutItsSamples) {
  FakeOutput out;
  out.codec.OpenOutput(0, 7);
  const auto samples = Ramp(0, 1025);
  for (int i = 0; i < 3; ++i) out.codec.WriteSamples(1025, samples.data());
  std::atomic<int32_t> running{1};
  std::atomic<bool> returned{false};
  std::thread writer([&] {
    out.codec.WriteSamples(1025, samples.data(), &running);
    returned.store(true);
  });
  // The flag may drop before the writer reaches the queue or while it waits there; it has to
  // return in both cases.
  running.store(0);
  EXPECT_TRUE(WaitFor([&] { return returned.load(); }));
  writer.join();
  // Nothing of the interrupted block is left staged for the next one.
  out.device->Play();
  const auto next = Ramp(100, 1025);
  out.codec.WriteSamples(1025, next.data());
  ASSERT_EQ(out.device->Blocks().size(), 4u);
  // The fourth block must equal the new ramp exactly; samples left over from the interrupted call
  // would stand in front of it.
  EXPECT_EQ(out.device->Blocks()[3], next);
}

// The player closes its outputs when a file is opened, and the loading
// thread may still be waiting for a queue entry at that moment.
TEST(AudioCodec, CloseWhileTheWriterWaitsLetsTheWriterGoBeforeFreeing) {
  FakeOutput out;
  out.codec.OpenOutput(0, 7);
  const auto samples = Ramp(0, 1025);
  for (int i = 0; i < 3; ++i) out.codec.WriteSamples(1025, samples.data());
  std::atomic<bool> returned{false};
  std::thread writer([&] {
    out.codec.WriteSamples(1025, samples.data());
    returned.store(true);
  });
  std::this_thread::sleep_for(milliseconds(20));  // the writer is (most likely) waiting by now
  // From here on the test leaves out.device alone, because closing may have freed it.
  EXPECT_EQ(out.codec.CloseOutput(), 1);
  EXPECT_TRUE(WaitFor([&] { return returned.load(); }));
  writer.join();
  EXPECT_FALSE(out.codec.IsOpen());
}

TEST(AudioCodec, ClosesTwiceAndAReopenedOutputPlaysOnlyNewSamples) {
  FakeOutput out;
  out.codec.OpenOutput(0, 7);
  const auto old = Ramp(0, 1025);
  out.codec.WriteSamples(1025, old.data());
  // 500 bytes stay below the 1,024 threshold, so they are still staged when the output closes.
  out.codec.WriteSamples(500, old.data());  // staged, never played
  EXPECT_EQ(out.codec.CloseOutput(), 1);
  EXPECT_EQ(out.codec.CloseOutput(), 1);
  EXPECT_FALSE(out.codec.IsOpen());
  out.codec.WriteSamples(1025, old.data());  // a closed output takes nothing

  out.codec.OpenOutput(0, 7);
  const auto fresh = Ramp(50, 1025);
  out.codec.WriteSamples(1025, fresh.data());
  // Reopening made a new FakeDevice with an empty record, so the single block must be the fresh
  // ramp without the 500 staged bytes.
  ASSERT_EQ(out.device->Blocks().size(), 1u);
  EXPECT_EQ(out.device->Blocks()[0], fresh);
}

TEST(AudioCodec, TheStagedRestCanBePlayedAndWaitedFor) {
  FakeOutput out;
  out.codec.OpenOutput(0, 1);
  const auto samples = Ramp(0, 300);
  out.codec.WriteSamples(300, samples.data());
  // 300 bytes would not be queued by themselves; PlayStaged sends them below the threshold.
  out.codec.PlayStaged();
  ASSERT_EQ(out.device->Blocks().size(), 1u);
  EXPECT_EQ(out.device->Blocks()[0], samples);
  std::atomic<bool> played{false};
  // Play may come before or after the wait begins. The flag turns true only if WaitUntilPlayed
  // returns true.
  std::thread waiter([&] { played.store(out.codec.WaitUntilPlayed()); });
  out.device->Play();
  EXPECT_TRUE(WaitFor([&] { return played.load(); }));
  waiter.join();
}

// The factory returns no device, so nothing would ever mark a block as done. Ten hand-offs are
// more than the three queue entries, and waiting for one would hang the test.
TEST(AudioCodec, AnOutputWithoutADeviceDropsSamplesInsteadOfWaiting) {
  CAudioCodec codec([](const WAVEFORMATEX&) { return std::unique_ptr<WaveOutDevice>(); });
  codec.OpenOutput(0, 7);
  const auto samples = Ramp(0, 1025);
  for (int i = 0; i < 10; ++i) codec.WriteSamples(1025, samples.data());
  EXPECT_TRUE(codec.WaitUntilPlayed());
  EXPECT_EQ(codec.CloseOutput(), 1);
}

// Three buffers' worth handed over at once gives one block of kBufferBytes. The rest is dropped,
// not spread over the two entries still free.
TEST(AudioCodec, AHandOffLargerThanTheStagingIsCut) {
  FakeOutput out;
  out.codec.OpenOutput(0, 1);
  const auto samples = Ramp(0, 3 * CAudioCodec::kBufferBytes);
  out.codec.WriteSamples(static_cast<uint32_t>(samples.size()), samples.data());
  ASSERT_EQ(out.device->Blocks().size(), 1u);
  EXPECT_EQ(out.device->Blocks()[0].size(), CAudioCodec::kBufferBytes);
}

}  // namespace
}  // namespace varnel
