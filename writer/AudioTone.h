#pragma once
#include <array>
#include <cstdint>

namespace varnel {

inline constexpr int kAudioRate = 8008;  // samples per second of every channel
inline constexpr int kAudioChannels = 4;
inline constexpr uint32_t kSamplesPerBlock = 250;  // sample frames per audio block (at most 255)

// G.711 µ-law byte of a 16-bit linear sample.
uint8_t LinearToMuLaw(int sample);

// One audio block in the order the samples are meant to be read (before the
// storage word reversal): sample frame i of channel c at byte 4i + c, for
// count frames starting at frame firstFrame of the recording. Each channel
// plays its own tone during the first half of every second and is silent in
// the other half. recorderType 3 gives µ-law bytes, 4 signed 8-bit samples;
// the rest of the block is zero.
std::array<uint8_t, 1024> MakeAudioBlock(int recorderType, uint64_t firstFrame, uint32_t count);

// Frequency in Hz of a channel's tone.
int ChannelToneHz(int channel);

}  // namespace varnel
