#pragma once
#include <cstdint>

#include "playback/PlayMode.h"
#include "records/RecTime.h"

namespace varnel {

// What the walkers of the loading thread ask of the panel and display.
class WalkerPanel {
 public:
  virtual ~WalkerPanel() = default;
  virtual void EnableAudioControls(bool enabled) = 0;
  // The slider thumb at position ÷ total of the track.
  virtual void PlaceThumb(uint64_t position, uint64_t total) = 0;
  // The display's pictures cleared and the display redrawn.
  virtual void ClearPictures() = 0;
  virtual bool IsAviRecording() const = 0;

  // Where a walk leaves the thumb at an end of the data.
  void ThumbToStart() { PlaceThumb(0, 1); }
  void ThumbToEnd() { PlaceThumb(1, 1); }
};

// Everything the engine asks of the player's panel and display. The player
// view implements it; headless programs and tests use RecordingEnginePanel.
// SetPlayMode runs on the user-interface and the loading thread, so every
// operation may be called from either; the walkers' calls come from the
// loading thread.
class EnginePanel : public WalkerPanel {
 public:
  // The play-mode indicator of mode shown checked or unchecked.
  virtual void ShowModeIndicator(PlayMode mode, bool checked) = 0;
  virtual void SetFileOpenEnabled(bool enabled) = 0;
  // Stops a running AVI recording (the engine checks IsAviRecording first).
  virtual void StopAviRecording() = 0;
  // Opening a recording: its start and end times drawn, the panel's controls
  // armed for it, the audio outputs closed before the file is classified.
  virtual void ShowRecordingTimes(const RecTime& start, const RecTime& end) = 0;
  virtual void EnablePlayerControls() = 0;
  virtual void CloseAudioOutputs() = 0;
};

}  // namespace varnel
