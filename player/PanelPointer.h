#pragma once
#include <cstdint>

#include "platform/ui/Messages.h"
#include "player/PlayerPanel.h"
#include "player/PlayerSlider.h"
#include "player/RecordingOpener.h"

namespace varnel {

// The pointer on the panel, shared by the buttons and the slider: a press
// captures it and goes to the slider's track and the buttons, a move drags
// the thumb or hovers the buttons, a release ends both. While an opening
// runs, the slider takes nothing.
//
// Threads: user-interface thread only.
class PanelPointer {
 public:
  PanelPointer(PlayerPanel& panel, PlayerSlider& slider, const RecordingOpener& opener)
      : panel_(panel), slider_(slider), opener_(opener) {}
  PanelPointer(const PanelPointer&) = delete;
  PanelPointer& operator=(const PanelPointer&) = delete;

  void Down(int32_t x, int32_t y);
  void Move(WPARAM keys, int32_t x, int32_t y);
  void Up(int32_t x, int32_t y);
  // The thumb's posted press notice (a late one, after its press ended, changes nothing).
  void ThumbPressed();

 private:
  PlayerPanel& panel_;
  PlayerSlider& slider_;
  const RecordingOpener& opener_;
};

}  // namespace varnel
