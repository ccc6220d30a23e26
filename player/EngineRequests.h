#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "backup/IndexHooks.h"
#include "display/AudioOutputs.h"
#include "display/DisplayManager.h"
#include "export/ExportTools.h"
#include "playback/EnginePanel.h"
#include "playback/PlaybackEngine.h"
#include "player/PlayerCore.h"
#include "player/PlayerPanel.h"
#include "player/PlayerSlider.h"
#include "player/SoundControls.h"

namespace varnel {

// The panel as the engine sees it (EnginePanel, and the index's hooks). The
// engine's threads only leave requests here: the latest play-mode
// indicators, FILE OPEN, sound controls and thumb position are kept in
// atomics and one message is posted to apply them, so the loading thread
// never draws the thumb itself; what an opening asks (times, arming the
// panel, the sound controls) is sent to the user-interface thread in order.
//
// Threads: the EnginePanel and IndexHooks functions are called from any
// thread (the user-interface, loading and "Open" threads); ApplyPending runs
// on the user-interface thread, on kViewSyncMessage.
class EngineRequests final : public EnginePanel, public IndexHooks {
 public:
  // The parts the requests reach; core: its display and engine.
  // armForRecording: the panel armed for a recording just opened. The view
  // makes this before its core (which hands it to the engine) and the parts
  // after; none is used before the engine's first request.
  EngineRequests(PlayerPanel& panel, PlayerSlider& slider, SoundControls& sound, AudioOutputs& outputs,
                 ExportTools& exportTools, PlayerCore& core, std::function<void()> armForRecording)
      : panel_(panel),
        slider_(slider),
        sound_(sound),
        outputs_(outputs),
        exportTools_(exportTools),
        core_(core),
        armForRecording_(std::move(armForRecording)) {}
  EngineRequests(const EngineRequests&) = delete;
  EngineRequests& operator=(const EngineRequests&) = delete;

  // Any thread.
  void ShowModeIndicator(PlayMode mode, bool checked) override;
  void SetFileOpenEnabled(bool enabled) override;
  void EnableAudioControls(bool enabled) override;
  void PlaceThumb(uint64_t position, uint64_t total) override;
  void ClearPictures() override;
  void StopAviRecording() override;
  bool IsAviRecording() const override;
  void ShowRecordingTimes(const RecTime& start, const RecTime& end) override;
  void EnablePlayerControls() override;
  void CloseAudioOutputs() override;
  void ResetAudioControls() override;
  void OpenAudioOutputs(int formatCode) override;
  void UpdateAudioControls() override {}

  // User-interface thread: the requests left since the last message.
  void ApplyPending();

 private:
  void RunOnUi(const std::function<void()>& call);
  void Request(uint32_t what);

  PlayerPanel& panel_;
  PlayerSlider& slider_;
  SoundControls& sound_;
  AudioOutputs& outputs_;
  ExportTools& exportTools_;
  PlayerCore& core_;
  std::function<void()> armForRecording_;
  std::atomic<uint32_t> pending_{0};
  std::atomic<bool> fileOpenRequested_{true};
  std::atomic<bool> audioControlsRequested_{false};
  std::atomic<uint64_t> thumbPosition_{0};
  std::atomic<uint64_t> thumbTotal_{1};
};

}  // namespace varnel
