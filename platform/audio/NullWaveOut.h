#pragma once
#include <string>

#include "platform/audio/SilentPacer.h"
#include "platform/audio/WaveOutDevice.h"

namespace varnel {

// The output when there is no sound server: blocks are done at the pace of
// their duration and their samples dropped. With a reason, the first block
// written says that there is no sound (ReportNoSound): only sound asked for
// and not heard is worth a word.
class NullWaveOut final : public WaveOutDevice {
 public:
  explicit NullWaveOut(const WAVEFORMATEX& format, std::string silentBecause = {});
  ~NullWaveOut() override { Close(); }
  uint64_t HeardBytes() const override { return DoneBytes() + pacer_.PlayingBytesHeard(); }

 protected:
  void Queue(WAVEHDR& header) override;
  void Drop() override { pacer_.Drop(); }
  void Finish() override {}

 private:
  SilentPacer pacer_;
  // Read and cleared by the writer's thread only.
  std::string silentBecause_;
};

}  // namespace varnel
