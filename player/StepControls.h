#pragma once
#include <cstdint>

#include "platform/ui/Messages.h"
#include "playback/PlaybackState.h"

namespace varnel {

// The panel's three step tables (delay, speed, multilayer): each one's index,
// its label, and the engine setting it drives.
//
// Threads: user-interface thread only; the loading and display threads read
// the settings it stores.
class StepControls {
 public:
  explicit StepControls(PlaybackSettings& settings) : settings_(settings) {}
  StepControls(const StepControls&) = delete;
  StepControls& operator=(const StepControls&) = delete;

  // Finds the labels on the view's form, puts them at the skin's places and
  // shows the defaults.
  void Create(HWND window);
  // A step button's press (or repetition): false for an id of no step button.
  bool Step(uint32_t buttonId);
  // Delay and speed back at their defaults (sound plays at normal speed).
  void ResetDelayAndSpeed();
  bool IsLabel(HWND control) const {
    return control && (control == delayLabel_ || control == speedLabel_ || control == multilayerLabel_);
  }
  // The labels and indices gone with the window.
  void Teardown();

  uint16_t DelayIndex() const { return delayIndex_; }
  uint16_t SpeedIndex() const { return speedIndex_; }
  uint16_t MultilayerIndex() const { return multilayerIndex_; }
  HWND DelayLabel() const { return delayLabel_; }
  HWND SpeedLabel() const { return speedLabel_; }
  HWND MultilayerLabel() const { return multilayerLabel_; }

 private:
  void SetDelay(uint16_t index);
  void SetSpeed(uint16_t index);
  void SetMultilayer(uint16_t index);

  PlaybackSettings& settings_;
  HWND delayLabel_;
  HWND speedLabel_;
  HWND multilayerLabel_;
  uint16_t delayIndex_ = 0;
  uint16_t speedIndex_ = 0;
  uint16_t multilayerIndex_ = 0;
};

}  // namespace varnel
