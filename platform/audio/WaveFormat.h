#pragma once
#include <atomic>
#include <cstdint>

namespace varnel {

// The waveform-output records and codes the player was written against, in
// our own layout: a format description and a queue entry ("header").

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;    // 8-bit samples are unsigned linear
inline constexpr uint16_t WAVE_FORMAT_MULAW = 7;  // G.711 µ-law

struct WAVEFORMATEX {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

// Header flags. WHDR_DONE is set by the device's own thread when the block has
// been played (or dropped by a reset), so dwFlags is atomic.
inline constexpr uint32_t WHDR_DONE = 0x01;
inline constexpr uint32_t WHDR_PREPARED = 0x02;
inline constexpr uint32_t WHDR_INQUEUE = 0x10;

struct WAVEHDR {
  uint8_t* lpData = nullptr;
  uint32_t dwBufferLength = 0;
  std::atomic<uint32_t> dwFlags{0};
};

enum class MMRESULT : uint32_t {
  NoError = 0,
  InvalidParameter = 11,
  BadFormat = 32,
  StillPlaying = 33,
  Unprepared = 34,
};

}  // namespace varnel
