/*
 * Computes test tones from the frame number alone, so a block does not depend on earlier calls.
 * MakeAudioBlock takes each channel's pitch from ChannelToneHz, encodes through LinearToMuLaw when
 * recorderType is 3, and finally alters a frame that could pass for a record start.
 */
#include "writer/AudioTone.h"

#include <cmath>
#include <numbers>

namespace varnel {

uint8_t LinearToMuLaw(int sample) {
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  int sign = 0;
  if (sample < 0) {
    sample = -sample;
    sign = 0x80;
  }
  // Clipping first keeps the biased value within 32767. A sample of 0 becomes 132, giving exponent
  // 0, mantissa 0 and byte 0xFF.
  if (sample > kClip) sample = kClip;
  sample += kBias;
  int exponent = 7;
  for (int mask = 0x4000; (sample & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (sample >> (exponent + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

int ChannelToneHz(int channel) { return 440 + 220 * channel; }

std::array<uint8_t, 1024> MakeAudioBlock(int recorderType, uint64_t firstFrame, uint32_t count) {
  std::array<uint8_t, 1024> block{};
  if (count > 255) count = 255;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t frame = firstFrame + i;
    const bool sounding = frame % kAudioRate < kAudioRate / 2;
    // Tones are whole numbers of Hz, so reducing the frame modulo one second leaves the phase
    // unbroken.
    for (int c = 0; c < kAudioChannels; ++c) {
      const double phase =
          2.0 * std::numbers::pi * ChannelToneHz(c) * static_cast<double>(frame % kAudioRate) / kAudioRate;
      const int linear = sounding ? static_cast<int>(std::lround(6000.0 * std::sin(phase))) : 0;
      block[4 * i + c] =
          recorderType == 3 ? LinearToMuLaw(linear) : static_cast<uint8_t>(static_cast<int8_t>(linear / 256));
    }
  }
  // The block starts on a disk block and so does its second half: a frame
  // there must not read, once stored reversed, as a record's first word.
  for (uint32_t i : {0u, 128u}) {
    uint8_t* f = block.data() + 4 * i;
    if (f[0] == 0xFF && f[1] == 0xFF && f[2] == 0xFF && (f[3] == 0xFA || f[3] == 0xFB)) f[3] = 0xF9;
  }
  return block;
}

}  // namespace varnel
