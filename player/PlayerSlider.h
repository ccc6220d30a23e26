#pragma once
#include <cstdint>

#include "display/DisplayManager.h"
#include "playback/PlaybackEngine.h"
#include "player/PlayerPanel.h"

namespace varnel {

// The panel's slider: the thumb drawn where playback is, a press on the
// track and a drag of the thumb turned into seeks. A drag does not block:
// the first move pauses the engine and starts the settling timer, later
// moves only move the thumb and replace the target, and the timer seeks to
// the latest target and goes on as before.
//
// Threads: user-interface thread only; the loading thread's thumb position
// comes through EngineRequests.
class PlayerSlider {
 public:
  PlayerSlider(PlayerPanel& panel, PlaybackEngine& engine, DisplayManager& display)
      : panel_(panel), engine_(engine), display_(display) {}
  PlayerSlider(const PlayerSlider&) = delete;
  PlayerSlider& operator=(const PlayerSlider&) = delete;

  // A press of the pointer at (x, y): a seek when it is on the track and the thumb takes input.
  void PressAt(int32_t x, int32_t y);
  // The thumb held down (by its face's state).
  bool ThumbHeld() const;
  // The thumb's press: a drag begins, with the pointer captured.
  void BeginDrag();
  bool Dragging() const { return dragging_; }
  void DragTo(int32_t x) { SeekTo(x); }
  void EndDrag() { dragging_ = false; }
  // The settling timer: the seek to the latest target.
  void FinishSeek();
  // A seek still settling is dropped (an opening takes the engine, the window goes).
  void CancelSeek();
  // Where playback is, as position ÷ total of the track; not while a drag or seek is under way.
  void ShowPosition(uint64_t position, uint64_t total);
  void Teardown();

 private:
  void SeekTo(int32_t x);
  void PlaceThumb(HDC dc, int32_t x);

  PlayerPanel& panel_;
  PlaybackEngine& engine_;
  DisplayManager& display_;
  bool dragging_ = false;
  // A seek in progress: the mode to go back to and the latest fraction,
  // applied when the pause has settled.
  bool seekPending_ = false;
  PlayMode resumeMode_ = PlayMode::Stop;
  double seekFraction_ = 0;
};

}  // namespace varnel
