/*
 * Wires the codec, picture buffer, display, renderer, panel, clock and engine into one object. A
 * seam left null falls back to a default held here, and a given one goes to the engine in its
 * place. The engine is built last from these parts, and its threads are stopped before the parts
 * go.
 */
#include "player/PlayerCore.h"

#include "platform/ui/MessageQueue.h"

namespace varnel {

// Without a panel only the display reacts: its pictures are cleared when the
// engine asks, once it is made (clearing slots nobody sees costs each opening
// megabytes of writes).
class PlayerCore::DisplayPanel final : public EnginePanel {
 public:
  explicit DisplayPanel(DisplayManager& display) : display_(display) {}
  void ShowModeIndicator(PlayMode, bool) override {}
  void SetFileOpenEnabled(bool) override {}
  void EnableAudioControls(bool) override {}
  void PlaceThumb(uint64_t, uint64_t) override {}
  void ClearPictures() override {
    if (display_.Surface().Window()) display_.ClearPictures(1);
  }
  void StopAviRecording() override {}
  bool IsAviRecording() const override { return false; }
  void ShowRecordingTimes(const RecTime&, const RecTime&) override {}
  void EnablePlayerControls() override {}
  void CloseAudioOutputs() override {}

 private:
  DisplayManager& display_;
};

// Members are built in the order the header declares them: ownPanel_ must exist before panel_
// binds to it, and interposed_ before Renderer() picks one for engine_. A renderer seam that
// returns null also ends with displayRenderer_.
PlayerCore::PlayerCore(PlayerCoreSeams seams)
    : displayRenderer_(display_, codec_, picture_),
      interposed_(seams.renderer ? seams.renderer(displayRenderer_) : nullptr),
      ownPanel_(seams.panel ? nullptr : std::make_unique<DisplayPanel>(display_)),
      panel_(seams.panel ? *seams.panel : *ownPanel_),
      clock_(seams.clock ? std::move(seams.clock) : std::make_unique<MonotonicMillisecondClock>()),
      engine_(
          panel_, Renderer(), seams.hooks ? *seams.hooks : ownHooks_, *clock_,
          seams.sleep ? std::move(seams.sleep) : SleepFunction([](uint32_t ms) { SleepHandlingSentMessages(ms); })) {
  engine_.Settings().decodeThreads.store(seams.decodeWorkers);
}

PlayerCore::~PlayerCore() { engine_.StopThreads(); }

}  // namespace varnel
