/*
 * Keeps time without sound: each block goes to the pacer, which marks it done when its time is up.
 */
#include "platform/audio/NullWaveOut.h"

#include <utility>

#include "platform/audio/WaveOut.h"

namespace varnel {

NullWaveOut::NullWaveOut(const WAVEFORMATEX& format, std::string silentBecause)
    : WaveOutDevice(format),
      pacer_([this](uint32_t bytes) { return Duration(bytes); }, [this](WAVEHDR& h) { MarkDone(h); }),
      silentBecause_(std::move(silentBecause)) {}

void NullWaveOut::Queue(WAVEHDR& header) {
  if (!silentBecause_.empty()) {
    ReportNoSound(silentBecause_);
    // Cleared so that later blocks do not report it again.
    silentBecause_.clear();
  }
  pacer_.Queue(header);
}

}  // namespace varnel
