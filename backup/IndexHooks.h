#pragma once

namespace varnel {

// What opening a recording does beyond the index: the audio outputs and the
// audio controls. The defaults do nothing, for headless use.
class IndexHooks {
 public:
  virtual ~IndexHooks() = default;
  virtual void ResetAudioControls() {}
  // formatCode 7 for µ-law (recorder type 3), 1 for PCM (recorder type 4).
  virtual void OpenAudioOutputs(int /*formatCode*/) {}
  virtual void UpdateAudioControls() {}
};

}  // namespace varnel
