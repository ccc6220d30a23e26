#include "platform/audio/WaveOut.h"

#include <atomic>
#include <cstdio>

#include "platform/audio/NullWaveOut.h"
#include "platform/audio/PulseWaveOut.h"

namespace varnel {

bool IsPlayableFormat(const WAVEFORMATEX& f) {
  if (f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec == 0 || f.nAvgBytesPerSec == 0) return false;
  if (f.wFormatTag == WAVE_FORMAT_MULAW) return f.wBitsPerSample == 8;
  if (f.wFormatTag == WAVE_FORMAT_PCM) return f.wBitsPerSample == 8 || f.wBitsPerSample == 16;
  return false;
}

void ReportNoSound(const std::string& reason) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "varnel: no sound (%s); playing on in silence\n", reason.c_str());
}

std::unique_ptr<WaveOutDevice> OpenWaveOut(const WAVEFORMATEX& format) {
  if (!IsPlayableFormat(format)) return nullptr;
  std::string whyNot;
  if (auto device = PulseWaveOut::Open(format, whyNot)) return device;
  ReportNoSound(whyNot);
  return std::make_unique<NullWaveOut>(format);
}

}  // namespace varnel
