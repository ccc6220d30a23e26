#include "playback/PlaybackEngine.h"

#include "platform/Sleep.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// Play-mode indicators: Stop shares the pause icon; single steps have none.
bool HasIndicator(PlayMode mode) { return mode < PlayMode::StepForward; }
PlayMode IndicatorOf(PlayMode mode) { return mode == PlayMode::Stop ? PlayMode::Pause : mode; }

SleepFunction OrRealSleep(SleepFunction sleep) {
  if (sleep) return sleep;
  return [](uint32_t ms) { Sleep(ms); };
}

}  // namespace

PlaybackEngine::PlaybackEngine(EnginePanel& panel, FrameRenderer& renderer, IndexHooks& hooks, MillisecondClock& clock,
                               SleepFunction sleep)
    : panel_(panel),
      hooks_(*this, hooks),
      sleep_(OrRealSleep(std::move(sleep))),
      pacer_(clock),
      blockPacer_(clock),
      opening_(state_, settings_, reader_, pipeline_, pacer_, blockPacer_, panel_, hooks_, sleep_, openingHost_),
      display_(state_, settings_, pipeline_, pacer_, blockPacer_, renderer, panel_, clock, sleep_),
      loading_(state_, settings_, reader_, pipeline_, pacer_, blockPacer_, panel_, hooks_, display_.WakeEvent(), clock,
               sleep_, loadingHost_) {}

PlaybackEngine::~PlaybackEngine() { StopThreads(); }

void PlaybackEngine::StopThreads() {
  state_.playMode.store(PlayMode::Stop);
  StopLoadThread();
  StopDisplayThread();
}

void PlaybackEngine::SetPlayMode(PlayMode mode) {
  PlayMode old = state_.playMode.load();
  do {
    if (mode == old) return;
  } while (!state_.playMode.compare_exchange_weak(old, mode));
  ModeChanged(old, mode);
}

void PlaybackEngine::PauseIfStill(PlayMode mode) {
  // One exchange: a command the user-interface thread gives while the pass
  // ends is never overwritten by its pause.
  PlayMode old = mode;
  if (mode == PlayMode::Pause || !state_.playMode.compare_exchange_strong(old, PlayMode::Pause)) return;
  ModeChanged(mode, PlayMode::Pause);
}

void PlaybackEngine::ModeChanged(PlayMode old, PlayMode mode) {
  if (HasIndicator(old)) panel_.ShowModeIndicator(IndicatorOf(old), false);
  const bool recording = panel_.IsAviRecording();
  if (recording && mode == PlayMode::Pause) panel_.StopAviRecording();
  if (!IsIdleMode(mode)) loading_.Wake();
  ShowModeOnPanel();
  if (HasIndicator(mode)) panel_.ShowModeIndicator(IndicatorOf(mode), true);
  if (state_.recorderKind != kBlockStreamKind) UpdateAudioControls();
}

void PlaybackEngine::ShowModeOnPanel() {
  // From the mode as it is now, not the one this change made: when the
  // loading thread's pause and a click meet, the last to tell the panel may
  // not be the last to change the mode, and must not leave its stale view.
  MutexLock lock(panelStateMutex_);
  const PlayMode mode = state_.playMode.load();
  const bool continuous = mode >= PlayMode::Play && mode <= PlayMode::Rewind;
  panel_.SetFileOpenEnabled(!continuous && !panel_.IsAviRecording());
}

void PlaybackEngine::EngineIndexHooks::UpdateAudioControls() {
  // A file of the set has just become the current one (on the thread that opened it).
  PlaybackState& s = engine_.state_;
  const int current = s.set.currentFile;
  s.currentHasAudio.store(current >= 0 && current < s.set.fileCount ? s.set.files[current].hasAudio : 0);
  engine_.UpdateAudioControls();
  outer_.UpdateAudioControls();
}

void PlaybackEngine::UpdateAudioControls() {
  MutexLock lock(panelStateMutex_);  // as ShowModeOnPanel
  const PlayMode mode = state_.playMode.load();
  const bool hasAudio = state_.currentHasAudio.load() != 0;
  const bool enable =
      IsAudioRecorderKind(state_.recorderKind) && hasAudio && mode != PlayMode::ReversePlay && !IsFastMode(mode);
  panel_.EnableAudioControls(enable);
}

void PlaybackEngine::RequestSliderSeek(double fraction) {
  state_.sliderFraction.store(fraction);
  state_.sliderSeekRequested.store(1, std::memory_order_release);
}

void PlaybackEngine::RequestPaneFill() { display_.RequestPaneFill(); }

int PlaybackEngine::StartLoadThread() { return loading_.Start(); }

void PlaybackEngine::StopLoadThread() { loading_.Stop(); }

int PlaybackEngine::StartDisplayThread() { return display_.Start(); }

void PlaybackEngine::StopDisplayThread() { display_.Stop(); }

}  // namespace varnel
