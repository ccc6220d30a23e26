#pragma once
#include "platform/audio/SilentPacer.h"
#include "platform/audio/WaveOutDevice.h"

namespace varnel {

// The output when there is no sound server: blocks are done at the pace of
// their duration and their samples dropped.
class NullWaveOut final : public WaveOutDevice {
 public:
  explicit NullWaveOut(const WAVEFORMATEX& format);
  ~NullWaveOut() override { Close(); }
  uint64_t HeardBytes() const override { return DoneBytes() + pacer_.PlayingBytesHeard(); }

 protected:
  void Queue(WAVEHDR& header) override { pacer_.Queue(header); }
  void Drop() override { pacer_.Drop(); }
  void Finish() override {}

 private:
  SilentPacer pacer_;
};

}  // namespace varnel
