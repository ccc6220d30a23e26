/*
 * Gives the pacer two callbacks into this device: block duration and block completion.
 */
#include "platform/audio/NullWaveOut.h"

namespace varnel {

NullWaveOut::NullWaveOut(const WAVEFORMATEX& format)
    : WaveOutDevice(format),
      pacer_([this](uint32_t bytes) { return Duration(bytes); }, [this](WAVEHDR& h) { MarkDone(h); }) {}

}  // namespace varnel
