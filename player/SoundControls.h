#pragma once
#include <cstdint>
#include <functional>

#include "playback/PlaybackEngine.h"
#include "player/PlayerPanel.h"
#include "player/StepControls.h"

namespace varnel {

// The panel's sound controls (the AUDIO ON check box, the four channels and
// the skip list): sound mode on and off, with what it allows on the panel,
// and whether the open recording carries sound at all.
//
// Threads: user-interface thread only; the loading thread reads the settings
// it stores, and its requests come through EngineRequests.
class SoundControls {
 public:
  // showCameraAlone: the single pane that sound mode plays in.
  SoundControls(PlayerPanel& panel, PlaybackEngine& engine, StepControls& steps, std::function<void()> showCameraAlone)
      : panel_(panel), engine_(engine), steps_(steps), showCameraAlone_(std::move(showCameraAlone)) {}
  SoundControls(const SoundControls&) = delete;
  SoundControls& operator=(const SoundControls&) = delete;

  // The skip list's first entry in force.
  void Create();
  // A form control's command (WM_COMMAND's id and notification code).
  void OnCommand(uint32_t id, uint16_t code);
  // A recording begins opening: sound off, no channel chosen yet.
  void Reset();
  // The engine's enabling, only for a recording that carries sound.
  void Enable(bool enabled);
  // The open recorder backup's first record says whether it carries sound.
  void CheckFileAudio();
  // The open recording carries no sound: the controls off and disabled.
  void ShowSoundless();
  // The times of a new recording are shown: its sound starts off, on channel 1.
  void RecordingTimesShown();
  void Teardown();

  bool On() const { return on_; }
  int32_t Channel() const { return channel_; }

 private:
  void SetSoundMode(bool on);

  PlayerPanel& panel_;
  PlaybackEngine& engine_;
  StepControls& steps_;
  std::function<void()> showCameraAlone_;
  bool on_ = false;
  int32_t channel_ = 0;
  // No channel checked yet: the first sound mode checks channel 1.
  bool channelUnset_ = false;
  bool fileHasAudio_ = false;
};

}  // namespace varnel
