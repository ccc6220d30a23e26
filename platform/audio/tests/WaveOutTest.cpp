/*
 * Tests the output devices against a private server whose sink is being recorded, and holds the
 * silent output to the same pace. The suite shares one server and one recording, while each test
 * opens its own devices, queues prepared blocks of 8-bit mono sound and checks timing and the
 * release of buffers. Expected times follow from the block sizes, with slack for the server's
 * latency and a busy machine. The last test freezes the shared server and must thaw it again.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/NullWaveOut.h"
#include "platform/audio/PulseWaveOut.h"
#include "platform/audio/WaveOut.h"
#include "platform/audio/tests/PrivateSoundServer.h"

namespace varnel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uint32_t kRate = 8008;
// Integer division gives 800 bytes, which at one byte a sample play for 99.9 ms.
constexpr uint32_t kTenthOfASecond = kRate / 10;

WAVEFORMATEX RecorderFormat(uint16_t tag) {
  WAVEFORMATEX f;
  f.wFormatTag = tag;
  f.nChannels = 1;
  f.nSamplesPerSec = kRate;
  f.nAvgBytesPerSec = kRate;
  f.nBlockAlign = 1;
  f.wBitsPerSample = 8;
  return f;
}

// Queue entries with their own buffers, prepared on a device.
struct Blocks {
  // data gets its full size up front, so the buffers the headers point to do not move. Each header
  // has its own allocation because its atomic flags make it impossible to move and the device
  // works on it by address.
  Blocks(WaveOutDevice& device, size_t count, uint32_t bytes) : device(device), data(count) {
    for (size_t i = 0; i < count; ++i) {
      // Even blocks hold 0x80 throughout and odd ones 0x94.
      data[i].assign(bytes, static_cast<uint8_t>(0x80 + 20 * (i % 2)));
      headers.push_back(std::make_unique<WAVEHDR>());
      headers[i]->lpData = data[i].data();
      headers[i]->dwBufferLength = bytes;
      EXPECT_EQ(device.PrepareHeader(*headers[i]), MMRESULT::NoError);
    }
  }
  void WriteAll() {
    // A failed ASSERT_EQ returns from this function only; the calling test goes on.
    for (auto& h : headers) ASSERT_EQ(device.Write(*h), MMRESULT::NoError);
  }
  bool AllDone() const {
    for (auto& h : headers)
      if (!(h->dwFlags.load() & WHDR_DONE)) return false;
    return true;
  }
  WaveOutDevice& device;
  std::vector<std::vector<uint8_t>> data;
  std::vector<std::unique_ptr<WAVEHDR>> headers;
};

// The server and the recording are made once for the suite. When either is missing, the assertions
// in SetUp keep the test's body from running and give the reason.
class SoundServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new PrivateSoundServer;
    // Someone listening keeps the null sink at the pace of real time.
    if (server->Running()) listening = server->StartRecording(server->Folder() + "/monitor.raw", 8008);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->Running()) << "no sound server for the test: " << server->Error();
    ASSERT_TRUE(listening) << "the sink's monitor could not be recorded (is pulseaudio-utils installed?)";
  }

  // Opens the server's device directly: through OpenWaveOut a failure would come back as a silent
  // output and could pass for the real one.
  std::unique_ptr<WaveOutDevice> OpenServerDevice(uint16_t tag = WAVE_FORMAT_MULAW) {
    auto device = PulseWaveOut::Open(RecorderFormat(tag));
    EXPECT_TRUE(device) << (device ? "" : device.Failure().text);
    return device ? std::move(*device) : nullptr;
  }

  static PrivateSoundServer* server;
  static bool listening;
};
PrivateSoundServer* SoundServerTest::server = nullptr;
bool SoundServerTest::listening = false;

TEST_F(SoundServerTest, BothRecorderFormatsOpenOnTheServer) {
  for (uint16_t tag : {WAVE_FORMAT_MULAW, WAVE_FORMAT_PCM}) {
    auto device = OpenWaveOut(RecorderFormat(tag));
    ASSERT_TRUE(device);
    EXPECT_TRUE(dynamic_cast<PulseWaveOut*>(device.get())) << "format " << tag;
  }
  // Tag 2 is neither of the two accepted tags, so the answer is nullptr and not a silent output.
  WAVEFORMATEX adpcm = RecorderFormat(2);
  EXPECT_FALSE(OpenWaveOut(adpcm));
}

// Blocks are done in order and no faster than they play, on the server and
// on the silent output alike.
TEST_F(SoundServerTest, BlocksAreDoneInOrderAtThePaceOfTheSound) {
  std::string whyNot;
  std::vector<std::pair<const char*, std::unique_ptr<WaveOutDevice>>> devices;
  devices.emplace_back("server", OpenServerDevice(WAVE_FORMAT_PCM));
  devices.emplace_back("silent", std::make_unique<NullWaveOut>(RecorderFormat(WAVE_FORMAT_PCM)));
  for (auto& [name, device] : devices) {
    ASSERT_TRUE(device) << name;
    Blocks blocks(*device, 5, kTenthOfASecond);  // half a second of sound
    const auto start = Clock::now();
    blocks.WriteAll();
    std::vector<Clock::duration> doneAt;
    for (auto& h : blocks.headers) {
      ASSERT_TRUE(device->WaitForDone(*h)) << name;
      doneAt.push_back(Clock::now() - start);
    }
    for (size_t i = 1; i < doneAt.size(); ++i) EXPECT_LE(doneAt[i - 1], doneAt[i]) << name;
    // The server takes samples up to its latency (250 ms) ahead of the sound.
    EXPECT_GE(doneAt.back(), milliseconds(500 - 250 - 30)) << name;
    // 1.5 s for half a second of sound leaves room for a slow start, yet is below the 3 s a wait
    // allows a device without progress.
    EXPECT_LE(doneAt.back(), milliseconds(500 + 1000)) << name;
    for (auto& h : blocks.headers) EXPECT_EQ(device->UnprepareHeader(*h), MMRESULT::NoError) << name;
  }
}

TEST_F(SoundServerTest, ResetAndCloseWhilePlayingReleaseEveryBufferAtOnce) {
  for (bool close : {false, true}) {
    auto device = OpenServerDevice();
    ASSERT_TRUE(device);
    // Each block is 6400 bytes, about 0.8 s, so the third is not due to start for 1.6 s and must
    // still be queued when it is unprepared below.
    Blocks blocks(*device, 3, 8 * kTenthOfASecond);  // 2.4 s queued
    blocks.WriteAll();
    EXPECT_EQ(device->UnprepareHeader(*blocks.headers[2]), MMRESULT::StillPlaying);
    const auto start = Clock::now();
    EXPECT_EQ(close ? device->Close() : device->Reset(), MMRESULT::NoError);
    // Far less than the 2.4 s queued, so the blocks were dropped and not played out.
    EXPECT_LT(Clock::now() - start, milliseconds(500));
    EXPECT_TRUE(blocks.AllDone());
    for (auto& h : blocks.headers) EXPECT_EQ(device->UnprepareHeader(*h), MMRESULT::NoError);
    // The buffers may go now: nothing of the device reads them any more.
    for (auto& d : blocks.data) std::fill(d.begin(), d.end(), 0);
    blocks.data.clear();
  }
}

TEST_F(SoundServerTest, AWaitEndsPromptlyWhenTheWriterIsAskedToStop) {
  auto device = OpenServerDevice();
  ASSERT_TRUE(device);
  // Three blocks of 12800 bytes make about 4.8 s of sound, so the wait for the last one can end
  // early only through the stop request.
  Blocks blocks(*device, 3, 16 * kTenthOfASecond);
  blocks.WriteAll();
  std::atomic<int32_t> running{1};
  std::thread stopper([&] {
    std::this_thread::sleep_for(milliseconds(100));
    running.store(0);
  });
  const auto start = Clock::now();
  EXPECT_FALSE(device->WaitForDone(*blocks.headers[2], [&] { return running.load() != 0; }));
  EXPECT_LT(Clock::now() - start, milliseconds(600));
  stopper.join();
  // The blocks are destroyed before the device, being declared after it, so the queue has to be
  // dropped while their buffers still exist.
  device->Reset();
}

TEST_F(SoundServerTest, AServerThatStopsAnsweringLeavesTheOutputSilentButPaced) {
  auto device = OpenServerDevice();
  ASSERT_TRUE(device);
  Blocks first(*device, 2, kTenthOfASecond);
  first.WriteAll();
  ASSERT_TRUE(device->WaitForDone(*first.headers[0]));
  server->Freeze();
  Blocks more(*device, 3, 4 * kTenthOfASecond);
  more.WriteAll();
  // The writer is let go after the stall allowance instead of hanging.
  const auto start = Clock::now();
  for (auto& h : more.headers) EXPECT_TRUE(device->WaitForDone(*h));
  // WaitForDone calls GiveUp after 3 s without progress; the limit allows twice that.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  // From then on blocks are paced in silence.
  Blocks later(*device, 2, kTenthOfASecond);
  const auto laterStart = Clock::now();
  later.WriteAll();
  for (auto& h : later.headers) EXPECT_TRUE(device->WaitForDone(*h));
  // Two blocks play for 199.8 ms. A device that marked them done at once would fall short of the
  // 190 ms.
  EXPECT_GE(Clock::now() - laterStart, milliseconds(190));
  const auto closing = Clock::now();
  // The server is still frozen here, so this checks that closing does not hang on it.
  device.reset();
  EXPECT_LT(Clock::now() - closing, std::chrono::seconds(2));
  server->Thaw();
}

}  // namespace
}  // namespace varnel
