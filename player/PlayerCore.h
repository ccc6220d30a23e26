#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "backup/IndexHooks.h"
#include "display/CImageCodec.h"
#include "display/DisplayFrameRenderer.h"
#include "display/DisplayManager.h"
#include "display/PictureBuffer.h"
#include "platform/Thread.h"
#include "playback/EnginePanel.h"
#include "playback/MillisecondClock.h"
#include "playback/PlaybackEngine.h"

namespace varnel {

// Decode workers of the player's display pipeline: four keep every kind of
// picture far above real time and the process under 120 MB.
inline constexpr int32_t kPlayerDecodeWorkers = 4;

// What the owner of a PlayerCore puts in place of the headless defaults.
// Every pointer must outlive the core.
struct PlayerCoreSeams {
  // The view's panel; null: one that only clears the display's pictures.
  EnginePanel* panel = nullptr;
  // What opening a file asks beyond the index (the audio outputs); null: nothing.
  IndexHooks* hooks = nullptr;
  // null: the monotonic clock. Tests drive a ManualMillisecondClock.
  std::unique_ptr<MillisecondClock> clock = nullptr;
  // A renderer the engine uses in front of (or instead of) the display's,
  // made from it: timing, counting, extracting. null: the display's renderer.
  std::function<std::unique_ptr<FrameRenderer>(DisplayFrameRenderer& display)> renderer = nullptr;
  // The waits of the user-interface thread; null: they keep handling sent messages.
  SleepFunction sleep = nullptr;
  int32_t decodeWorkers = kPlayerDecodeWorkers;
};

// The parts of playback that the player view owns and every tool, benchmark,
// fuzz target and test shares, wired in one place: the codec, the picture
// buffer, the display surface and its renderer, the clock and the engine.
// (The capture sink and the audio outputs join through the renderer and the
// hooks.) The owner creates the display in its host window
// (Display().CreateDisplay) before the engine draws.
//
// Built, used and destroyed on the user-interface thread.
class PlayerCore {
 public:
  explicit PlayerCore(PlayerCoreSeams seams = {});
  // Stops the engine's threads before anything they use is destroyed.
  ~PlayerCore();
  PlayerCore(const PlayerCore&) = delete;
  PlayerCore& operator=(const PlayerCore&) = delete;

  CImageCodec& Codec() { return codec_; }
  PictureBuffer& Picture() { return picture_; }
  DisplayManager& Display() { return display_; }
  DisplayFrameRenderer& DisplayRenderer() { return displayRenderer_; }
  // What the engine renders through.
  FrameRenderer& Renderer() { return interposed_ ? *interposed_ : displayRenderer_; }
  // The interposed renderer as the type its seam made.
  template <class R>
  R& RendererAs() {
    return dynamic_cast<R&>(Renderer());
  }
  MillisecondClock& Clock() { return *clock_; }
  EnginePanel& Panel() { return panel_; }
  PlaybackEngine& Engine() { return engine_; }

 private:
  class DisplayPanel;

  CImageCodec codec_;
  PictureBuffer picture_;
  DisplayManager display_;
  DisplayFrameRenderer displayRenderer_;
  std::unique_ptr<FrameRenderer> interposed_;
  std::unique_ptr<DisplayPanel> ownPanel_;
  EnginePanel& panel_;
  IndexHooks ownHooks_;
  std::unique_ptr<MillisecondClock> clock_;
  PlaybackEngine engine_;
};

}  // namespace varnel
