#pragma once
#include <memory>

#include "display/ForwardingFrameRenderer.h"
#include "export/MultiCameraCapture.h"
#include "player/HeadlessPlayer.h"

namespace varnel::fuzz {

// The engine's renderer in the shared player: the capture of the input being
// exported, in front of the display's renderer, or the display's alone.
class CurrentCapture final : public ForwardingFrameRenderer {
 public:
  explicit CurrentCapture(DisplayFrameRenderer& display) : ForwardingFrameRenderer(display), display_(display) {}
  // User-interface thread, while the engine's threads are stopped.
  MultiCameraCapture& Renew();
  void Drop() { capture_.reset(); }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override;
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override;

 private:
  DisplayFrameRenderer& display_;
  std::unique_ptr<MultiCameraCapture> capture_;
};

// The one headless player of a fuzz process, its display in an offscreen
// window, for the targets that draw (the toolkit has one application at a
// time, and making it for each input costs more than most inputs): the
// display target stores into it, the export target plays through it. It
// lives as long as the process, as the player's display does.
struct FuzzHost {
  FuzzHost();
  HeadlessPlayer player;
  int layout = -1;  // the layout the display target set last
};
FuzzHost& SharedHost();

}  // namespace varnel::fuzz
