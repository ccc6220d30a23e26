#pragma once
#include <array>
#include <cstdint>

#include "display/CAudioCodec.h"

namespace varnel {

// The player's four audio outputs. A recording of a sound-carrying kind opens
// all four with its format; only the first is given samples (the audio
// playback pass writes to First()); all are closed before another file is
// opened and when the player ends.
// Threads: as CAudioCodec's; OpenAll and CloseAll on the user-interface thread.
class AudioOutputs {
 public:
  AudioOutputs() = default;
  explicit AudioOutputs(const CAudioCodec::DeviceOpener& opener)
      : audio_{CAudioCodec(opener), CAudioCodec(opener), CAudioCodec(opener), CAudioCodec(opener)} {}

  void OpenAll(uintptr_t window, uint16_t formatCode) {
    for (auto& output : audio_) output.OpenOutput(window, formatCode);
  }
  void CloseAll() {
    for (auto& output : audio_) output.CloseOutput();
  }
  CAudioCodec& First() { return audio_[0]; }
  CAudioCodec& operator[](int i) { return audio_[static_cast<size_t>(i)]; }

 private:
  std::array<CAudioCodec, 4> audio_;
};

}  // namespace varnel
