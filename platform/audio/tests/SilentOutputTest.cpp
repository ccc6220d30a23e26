#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/audio/NullWaveOut.h"
#include "platform/audio/WaveOut.h"
#include "platform/audio/tests/PrivateSoundServer.h"

namespace varnel {
namespace {

using Clock = std::chrono::steady_clock;

WAVEFORMATEX RecorderFormat(uint16_t tag) {
  WAVEFORMATEX f;
  f.wFormatTag = tag;
  f.nChannels = 1;
  f.nSamplesPerSec = 8008;
  f.nAvgBytesPerSec = 8008;
  f.nBlockAlign = 1;
  f.wBitsPerSample = 8;
  return f;
}

std::vector<std::string>& NoSoundNotices() {
  static std::vector<std::string> notices;
  return notices;
}

// Its own program: the process says that it has no sound only once, through
// the program's sink and never on standard error itself.
TEST(NoSoundServer, TheMapperGivesASilentOutputAndSaysSoOnce) {
  NoSoundServer none;
  SetNoSoundSink([](const std::string& reason) { NoSoundNotices().push_back(reason); });
  testing::internal::CaptureStderr();
  const auto start = Clock::now();
  auto device = OpenWaveOut(RecorderFormat(WAVE_FORMAT_MULAW));
  auto second = OpenWaveOut(RecorderFormat(WAVE_FORMAT_PCM));
  const auto opened = Clock::now() - start;
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(device);
  EXPECT_TRUE(dynamic_cast<NullWaveOut*>(device.get()));
  EXPECT_TRUE(dynamic_cast<NullWaveOut*>(second.get()));
  EXPECT_LT(opened, std::chrono::seconds(5));
  // Nothing is said until sound is asked for: a recording opened and played without it is silent anyway.
  EXPECT_EQ(said, "");
  EXPECT_TRUE(NoSoundNotices().empty());
  testing::internal::CaptureStderr();
  std::vector<uint8_t> samples(800, 0x7F);
  for (WaveOutDevice* output : {device.get(), second.get()}) {
    WAVEHDR block;
    block.lpData = samples.data();
    block.dwBufferLength = static_cast<uint32_t>(samples.size());
    ASSERT_EQ(output->PrepareHeader(block), MMRESULT::NoError);
    ASSERT_EQ(output->Write(block), MMRESULT::NoError);
    EXPECT_TRUE(output->WaitForDone(block));
    output->UnprepareHeader(block);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(NoSoundNotices().size(), 1u);
  EXPECT_FALSE(NoSoundNotices()[0].empty());
  SetNoSoundSink(nullptr);
}

// After the first output waited for a server that does not answer, the
// player's other outputs do not wait again.
TEST(UnansweringSoundServer, OnlyTheFirstOfTheOutputsWaitsForIt) {
  PrivateSoundServer server;
  ASSERT_TRUE(server.Running()) << "no sound server for the test: " << server.Error();
  server.Freeze();
  const auto start = Clock::now();
  auto first = OpenWaveOut(RecorderFormat(WAVE_FORMAT_MULAW));
  const auto firstTook = Clock::now() - start;
  std::vector<std::unique_ptr<WaveOutDevice>> others;
  for (int i = 0; i < 3; ++i) others.push_back(OpenWaveOut(RecorderFormat(WAVE_FORMAT_MULAW)));
  // The 5 s window starts when the first open has given up, not at start, so these three opens
  // fall well inside it and return without contacting the server.
  const auto othersTook = Clock::now() - start - firstTook;
  server.Thaw();
  EXPECT_TRUE(dynamic_cast<NullWaveOut*>(first.get()));
  for (auto& o : others) EXPECT_TRUE(dynamic_cast<NullWaveOut*>(o.get()));
  EXPECT_LT(firstTook, std::chrono::seconds(5));
  EXPECT_LT(othersTook, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace varnel
