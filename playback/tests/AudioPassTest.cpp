/*
 * Plays generated recordings with sound through a whole engine and compares the bytes that reach
 * the audio device with those computed from the recording's manifest. SoundEngine ties it
 * together: indexing calls its OpenAudioOutputs hook, the outputs create KeepingDevices through
 * the factory, and the loading thread's blocks end up in their sample lists. An ordinary device
 * finishes each block at once, so a pass runs to its end; a stuck one finishes none until dropped,
 * so the queue fills and the loading thread has to wait. The tests cover the sound and pictures of
 * complete passes, then stopping and reopening against a full queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "display/AudioOutputs.h"
#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"
#include "player/PlayerCore.h"
#include "tests/support/EngineEventLog.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/WaitUntil.h"
#include "writer/AudioTone.h"

namespace varnel {
namespace {

using test::SampleFixture;
using test::WaitUntil;

using std::chrono::milliseconds;

// A device that keeps every sample it is given; it plays each block at once,
// or never when stuck.
class KeepingDevice final : public WaveOutDevice {
 public:
  KeepingDevice(const WAVEFORMATEX& format, bool stuck) : WaveOutDevice(format), stuck_(stuck) {}
  // Closing belongs here, while the overrides and the members they use still exist; from the base
  // destructor a virtual call would no longer reach Drop or Finish.
  ~KeepingDevice() override { Close(); }
  std::vector<uint8_t> Samples() {
    std::lock_guard lock(mutex_);
    return samples_;
  }
  int Blocks() const { return blocks_.load(); }

 protected:
  // A stuck device keeps the header instead of marking it done, so its queue entry stays taken
  // until Drop.
  void Queue(WAVEHDR& header) override {
    {
      std::lock_guard lock(mutex_);
      samples_.insert(samples_.end(), header.lpData, header.lpData + header.dwBufferLength);
      if (stuck_) queued_.push_back(&header);
    }
    // Counted after the samples are stored, so a test that has waited for a number of blocks finds
    // their bytes in Samples.
    blocks_.fetch_add(1);
    if (!stuck_) MarkDone(header);
  }
  // The headers are swapped out under the lock and marked done after it is released, so nothing
  // that MarkDone sets off runs with this mutex held. The swap also leaves the list empty, so a
  // second Drop marks none of them twice.
  void Drop() override {
    std::vector<WAVEHDR*> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(queued_);
    }
    for (WAVEHDR* h : dropped) MarkDone(*h);
  }
  void Finish() override {}

 private:
  const bool stuck_;
  std::mutex mutex_;
  std::vector<uint8_t> samples_;
  std::vector<WAVEHDR*> queued_;
  std::atomic<int> blocks_{0};
};

// An engine without a window whose four outputs play on KeepingDevices; the
// index opens them as the player's view does.
struct SoundEngine : IndexHooks {
  explicit SoundEngine(bool stuck = false)
      : outputs([this, stuck](const WAVEFORMATEX& f) {
          // Ownership goes to the caller with the returned pointer; the list keeps only a plain
          // pointer for the tests to look through.
          auto device = std::make_unique<KeepingDevice>(f, stuck);
          std::lock_guard lock(mutex);
          devices.push_back(device.get());
          return device;
        }) {
    engine.SetAudioOutput(&outputs.First());
    engine.SetLoadObserver(&watcher);
  }
  void OpenAudioOutputs(int formatCode) override {
    outputs.OpenAll(0, static_cast<uint16_t>(formatCode));
    formatCodes.push_back(formatCode);
  }
  KeepingDevice* First() {
    std::lock_guard lock(mutex);
    // Each opening adds four devices, so the first of the latest opening is the fourth from the
    // end: with 8 in the list, index 4. Until an opening has happened the result is null.
    return devices.empty() ? nullptr : devices[devices.size() - 4];
  }
  // Plays from the start with sound on channel, showing one picture in skip + 1.
  bool PlayWithSound(const std::string& path, int camera, int channel, int skip, ChannelMask cameras = 0) {
    // A mask of 0 selects just the given camera: camera 1 gives the mask 2. Any other mask is used
    // as it is, such as 0xF for cameras 0 to 3.
    engine.Settings().selectedCameras.store(cameras ? cameras : 1u << camera);
    engine.Settings().currentCamera.store(camera);
    if (!engine.OpenRecorderBackup(path, PlayMode::Pause)) return false;
    // The sound settings have to follow the opening, which sets audioOn and audioChannel back to
    // 0. Opening in Pause keeps the pass from starting before they are in place.
    engine.Settings().audioOn.store(1);
    engine.Settings().audioChannel.store(channel);
    engine.Settings().audioSkipIndex.store(skip);
    engine.SetPlayMode(PlayMode::Play);
    return true;
  }

  std::mutex mutex;
  std::vector<KeepingDevice*> devices;
  std::vector<int> formatCodes;
  AudioOutputs outputs;
  RecordingEnginePanel panel;
  test::EngineEventLog watcher;
  // Last: its threads stop before the outputs go.
  PlayerCore core{{.panel = &panel,
                   .hooks = this,
                   .renderer = [](DisplayFrameRenderer&) { return std::make_unique<CountingFrameRenderer>(); },
                   .decodeWorkers = 0}};
  // Declared after core because members are initialised in order and this reference is taken from
  // it.
  PlaybackEngine& engine = core.Engine();
};

SampleOptions SoundRecording(int recorderType, uint32_t seed) {
  SampleOptions o;
  o.recorderType = recorderType;
  o.cameras = 4;
  o.grouping = SampleGrouping::Single;
  o.seconds = 6;
  o.picturesPerSecond = 8;
  o.parts = 2;
  o.audio = true;
  o.seed = seed;
  return o;
}

// Channel c of an audio block as the output should receive it.
void AppendChannel(std::vector<uint8_t>& out, int recorderType, uint32_t sequence, int channel) {
  // Sequences count from 1, so sequence 1 starts at sample 0 and sequence 3 at 2 *
  // kSamplesPerBlock. The product is formed in 64 bits.
  const auto block = MakeAudioBlock(recorderType, uint64_t{sequence - 1} * kSamplesPerBlock, kSamplesPerBlock);
  for (uint32_t i = 0; i < kSamplesPerBlock; ++i) {
    // The four channels are interleaved one byte each: sample 5 of channel 2 is byte 22.
    const uint8_t sample = block[4 * i + channel];
    if (recorderType == 3) {
      // For type 3, two 0x80 bytes in a row end the block's sound, and neither is expected: 12 34
      // 80 80 56 yields only 12 34. A single 0x80 is an ordinary sample, as is one in the last
      // place, which has no follower to check.
      if (i + 1 < kSamplesPerBlock && sample == 0x80 && block[4 * (i + 1) + channel] == 0x80) return;
      out.push_back(sample);
    } else {
      // Moves signed samples to the unsigned range, wrapping within a byte: 0x00 becomes 0x80,
      // 0x80 becomes 0x00 and 0xFF becomes 0x7F.
      out.push_back(static_cast<uint8_t>(sample + 128));
    }
  }
}

TEST(AudioPass, PlaysTheChosenChannelOfEveryBlockOnceAndThinsThePicturesBySkip) {
  struct Case {
    const char* name;
    int recorderType;
    int channel;
    int skip;
    bool repeatASequence;
  };
  const Case cases[] = {
      {"type 3, channel 2, skip 00", 3, 2, 0, false},
      {"type 4, channel 1, skip 02", 4, 1, 2, false},
      {"type 4, channel 3, a sequence repeated", 4, 3, 0, true},
  };
  constexpr int kCamera = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleFixture fixture(SoundRecording(c.recorderType, 40 + c.recorderType));
    ASSERT_TRUE(fixture.Indexed());
    const auto& records = fixture.Manifest().records;

    // A block sent again with the sequence of the one before it.
    int repeated = -1;
    if (c.repeatASequence) {
      // The record chosen is another camera's picture directly after a record with sound, so
      // repeating its sequence changes the expected sound but not the number of pictures of the
      // camera shown.
      for (size_t i = 1; i < records.size() && repeated < 0; ++i)
        if (records[i].audioSequence && records[i - 1].audioSequence && records[i].type == SampleRecordType::Picture &&
            records[i].camera != kCamera)
          repeated = static_cast<int>(i);
      ASSERT_GE(repeated, 0);
      // Only the file is changed. The manifest still holds the old sequence, which is why the loop
      // below leaves this record out by its index.
      fixture.PatchValue<uint32_t>(records[repeated].fileIndex, records[repeated].offset + 0xD4,
                                   records[repeated - 1].audioSequence);
    }

    std::vector<uint8_t> expected;
    int audioOnly = 0, otherCameras = 0, pictures = 0;
    // Sound is expected from every record that carries it, whichever camera it belongs to, while
    // only the chosen camera's pictures are counted.
    for (size_t i = 0; i < records.size(); ++i) {
      const SampleRecord& r = records[i];
      if (r.audioSequence && static_cast<int>(i) != repeated)
        AppendChannel(expected, c.recorderType, r.audioSequence, c.channel);
      if (r.type == SampleRecordType::AudioOnly) ++audioOnly;
      if (r.type == SampleRecordType::Picture && r.camera != kCamera && r.audioSequence) ++otherCameras;
      if (r.type == SampleRecordType::Picture && r.camera == kCamera) ++pictures;
    }
    ASSERT_GT(audioOnly, 0) << "the recording needs three-block audio records";
    ASSERT_GT(otherCameras, 0) << "the recording needs other cameras' records with sound";

    SoundEngine sound;
    ASSERT_TRUE(sound.PlayWithSound(fixture.Path(), kCamera, c.channel, c.skip));
    ASSERT_TRUE(WaitUntil([&] { return sound.watcher.LastResult(PlayMode::Play) >= 0; }));
    EXPECT_EQ(sound.watcher.LastResult(PlayMode::Play), kPassEnd);
    sound.engine.StopThreads();

    EXPECT_EQ(sound.formatCodes.back(), c.recorderType == 3 ? 7 : 1);
    KeepingDevice* device = sound.First();
    ASSERT_TRUE(device);
    const std::vector<uint8_t> played = device->Samples();
    EXPECT_EQ(played.size(), expected.size());
    // Compared as a bool so that a failure prints the message and not two long byte lists.
    EXPECT_TRUE(played == expected) << "the samples played differ from the channel's";
    // The division rounds up because the first picture is shown and then one after each skip: 10
    // pictures with skip 2 give 12 / 3 = 4, namely pictures 0, 3, 6 and 9.
    EXPECT_EQ(sound.watcher.HandedCount(), static_cast<size_t>((pictures + c.skip) / (c.skip + 1)));
  }
}

TEST(AudioPass, ShowsEveryPictureOfEveryPartUpToItsLast) {
  SampleOptions options = SoundRecording(4, 46);
  options.parts = 3;
  SampleFixture fixture(options);
  ASSERT_TRUE(fixture.Indexed());
  const EngineState& index = fixture.Index();
  std::vector<std::pair<int, uint32_t>> pictures;
  // Only pictures between a part's first and last indexed record count, both ends included.
  for (const SampleRecord& r : fixture.Manifest().records)
    if (r.type == SampleRecordType::Picture && r.offset >= index.set.files[r.fileIndex].firstRecord &&
        r.offset <= index.set.files[r.fileIndex].lastRecord)
      pictures.emplace_back(r.fileIndex, r.offset);
  // Each part has to end with a picture, or the test could not tell whether a pass drops the last
  // record before it moves to the next part.
  for (int f = 0; f < 3; ++f)
    ASSERT_NE(std::find(pictures.begin(), pictures.end(), std::make_pair(f, index.set.files[f].lastRecord)),
              pictures.end())
        << "part " << f << " ends with a picture";

  SoundEngine sound;
  ASSERT_TRUE(sound.PlayWithSound(fixture.Path(), 0, 0, 0, 0xF));
  ASSERT_TRUE(WaitUntil([&] { return sound.watcher.LastResult(PlayMode::Play) >= 0; }));
  EXPECT_EQ(sound.watcher.LastResult(PlayMode::Play), kPassEnd);
  sound.engine.StopThreads();
  EXPECT_EQ(sound.watcher.Handed(), pictures);
}

TEST(AudioPass, StoppingTheLoadingThreadWhileTheOutputIsFullEndsAtOnce) {
  SampleFixture fixture(SoundRecording(4, 47));
  ASSERT_TRUE(fixture.Indexed());
  SoundEngine sound(/*stuck=*/true);
  ASSERT_TRUE(sound.PlayWithSound(fixture.Path(), 0, 0, 0));
  // No entry of a stuck device comes free, so the count stops at the queue's size; from then on
  // the next block has to wait for room.
  ASSERT_TRUE(WaitUntil([&] { return sound.First() && sound.First()->Blocks() == CAudioCodec::kQueueEntries; }));
  const auto start = std::chrono::steady_clock::now();
  sound.engine.StopThreads();
  // The handshake gives up on a thread only after about 2.5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
  // An unchanged count shows that stopping did not push another block into the device.
  EXPECT_EQ(sound.First()->Blocks(), CAudioCodec::kQueueEntries);
}

TEST(AudioPass, AnotherFileOpensWhileTheOutputIsFullAndPlaysItsOwnSound) {
  SampleFixture first(SoundRecording(4, 48));
  SampleFixture second(SoundRecording(3, 49));
  ASSERT_TRUE(first.Indexed() && second.Indexed());
  SoundEngine sound(/*stuck=*/true);
  ASSERT_TRUE(sound.PlayWithSound(first.Path(), 0, 0, 0));
  ASSERT_TRUE(WaitUntil([&] { return sound.First() && sound.First()->Blocks() == CAudioCodec::kQueueEntries; }));

  const auto start = std::chrono::steady_clock::now();
  // This opening must first stop a loading thread that is held up by the full queue of the first
  // recording.
  ASSERT_TRUE(sound.PlayWithSound(second.Path(), 0, 1, 0));
  // The opening's own pauses take about 0.3 s; a stuck stop would take 2.5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500));
  EXPECT_EQ(sound.formatCodes, (std::vector<int>{1, 7}));
  ASSERT_EQ(sound.devices.size(), 8u) << "the four outputs opened anew";
  // First now means the fifth device, the first one made for the second recording.
  ASSERT_TRUE(WaitUntil([&] { return sound.First()->Blocks() == CAudioCodec::kQueueEntries; }));
  std::vector<uint8_t> expected;
  for (const SampleRecord& r : second.Manifest().records)
    if (r.audioSequence) AppendChannel(expected, 3, r.audioSequence, 1);
  const std::vector<uint8_t> played = sound.First()->Samples();
  // The stuck device took only the first blocks, so what it played is compared as a prefix. This
  // check also keeps std::equal from reading past the end of expected.
  ASSERT_LE(played.size(), expected.size());
  EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin())) << "not the second file's channel 2";
  sound.engine.StopThreads();
}

}  // namespace
}  // namespace varnel
