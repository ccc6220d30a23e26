#include "playback/LoadingThread.h"

#include <utility>

#include "backup/SetNavigation.h"
#include "platform/Sleep.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// Paused or stopped, the thread has nothing to do until its event is set (a
// new mode, a stop); the time-out bounds what a set meant for another
// engine's thread of the same name costs.
constexpr uint32_t kIdleWaitMs = 50;
// The most the caller waits for the thread's start before it goes on.
constexpr uint32_t kStartWaitMs = 50;
// After a pass that pauses, and after a single step before its pause. The
// step's picture is not waited for by time: WaitForHandedPictures waits until
// the display has shown it, so a longer sleep would only delay every step
// (and each picture a command-line export steps to) for nothing.
constexpr uint32_t kAfterPassMs = 5;

}  // namespace

LoadingThread::LoadingThread(PlaybackState& state, const PlaybackSettings& settings, FileIO& reader,
                             FramePipeline& pipeline, PicturePacer& pacer, BlockStreamPacer& blockPacer,
                             WalkerPanel& panel, IndexHooks& hooks, Event& displayEvent, MillisecondClock& clock,
                             SleepFunction sleep, LoadingThreadHost& host)
    : state_(state),
      settings_(settings),
      reader_(reader),
      pipeline_(pipeline),
      blockPacer_(blockPacer),
      hooks_(hooks),
      clock_(clock),
      sleep_(std::move(sleep)),
      host_(host),
      event_(OpenNamedEvent("Data Load")),
      handOver_(pipeline, running_, displayEvent),
      recordLoader_(state, reader, handOver_, panel, hooks, pacer, settings),
      blockLoader_(state, reader, handOver_, panel, settings),
      audioPass_(state, reader, handOver_, panel, hooks, pacer, settings, recordLoader_) {}

int LoadingThread::Start() {
  if (running_.load()) Stop();
  thread_.Join();  // an abandoned thread from an earlier stop must end before it is replaced
  event_->Reset();
  running_.store(1);
  if (!thread_.Start("Data Load", [this] { return Loop(); })) {
    running_.store(0);
    return 0;
  }
  WaitForThreadStart(thread_, kStartWaitMs, sleep_);
  return 1;
}

void LoadingThread::Stop() {
  if (!running_.load()) return;
  // A loader waiting for a free slot sleeps on the pipeline, not on its event.
  running_.store(0);
  pipeline_.WakeWaiters();
  StopThreadHandshake(running_, *event_, thread_, sleep_);
}

uint32_t LoadingThread::Loop() {
  WalkDirection direction = WalkDirection::Forward;
  while (running_.load()) {
    const PlayMode mode = state_.playMode.load();
    if (IsIdleMode(mode)) {
      event_->WaitFor(kIdleWaitMs);
      continue;
    }
    if (const WalkDirection d = DirectionOf(mode); d != WalkDirection::None) direction = d;
    FollowReadAhead();

    // With sound the output, not the display, keeps the time at the end.
    bool drainFirst = true;
    const PassResult result = state_.recorderKind == kBlockStreamKind ? BlockStreamPass(direction)
                                                                      : RecorderPass(mode, direction, drainFirst);

    if (result == kPassNothing) continue;
    if (result != kPassShown) {
      // The pictures already handed over are shown (and captured) in their
      // time before the pause, which would end their waits and the capture;
      // a command given meanwhile stands.
      if (drainFirst) WaitForHandedPictures(mode);
      PauseAfter(mode, result);
      // On the engine's clock, so that a test clock runs these waits at once.
      clock_.SleepMs(kAfterPassMs);
    } else if (IsOneShotMode(mode)) {
      clock_.SleepMs(kAfterPassMs);
      // A display thread still behind after the wait would take the step's
      // picture in Pause, and drop it.
      WaitForHandedPictures(mode);
      // A command given during the step's wait is the user's last word.
      PauseAfter(mode, result);
    }
  }
  return 0;
}

void LoadingThread::FollowReadAhead() {
  const bool readAhead = settings_.audioOn.load() != 0;
  if (reader_.IsMapped() && readAhead != reader_.IsPreloadEnabled()) {
    if (readAhead) reader_.EnablePreload();
    else reader_.DisablePreload();
  }
}

PassResult LoadingThread::BlockStreamPass(WalkDirection direction) {
  if (state_.sliderSeekRequested.load(std::memory_order_acquire) != 0) {
    state_.RequestSeek(BlockStreamSeekTargetOfFraction(state_, state_.sliderFraction.load()));
    blockPacer_.RequestReset();
    state_.sliderSeekRequested.store(0);
  }
  return blockLoader_.PlayBlockStream(direction);
}

PassResult LoadingThread::RecorderPass(PlayMode mode, WalkDirection direction, bool& drainFirst) {
  // The audio pass takes over Play when audio is on and there is an output.
  const bool audioPass = settings_.audioOn.load() && IsAudioRecorderKind(state_.recorderKind) &&
                         mode == PlayMode::Play && audioPass_.HasOutput();
  if (state_.sliderSeekRequested.load(std::memory_order_acquire) != 0) {
    state_.RequestSeek(SeekTargetOfFraction(state_, reader_, state_.sliderFraction.load(), hooks_));
    if (!audioPass) state_.sliderFraction.store(0);
    state_.sliderSeekRequested.store(0);
  }
  drainFirst = !audioPass;
  const PassResult result = audioPass ? audioPass_.PlayWithAudio() : recordLoader_.PlayRecorderBackup(direction);
  // The pictures held for their sound are shown as it is heard, before the pause.
  if (audioPass && result != kPassShown && result != kPassNothing) WaitForHeldPictures(mode);
  return result;
}

void LoadingThread::PauseAfter(PlayMode mode, PassResult result) {
  host_.PauseIfStill(mode);
  // The observer hears of a pass that pauses once the pause is set.
  handOver_.PassEnded(mode, result);
}

void LoadingThread::WaitForHandedPictures(PlayMode mode) {
  // A slot is free once its record is on a worker: the pictures still on the
  // workers are shown (and captured) before the pause completes the clip.
  while (running_.load() && host_.DisplayRunning() && state_.playMode.load() == mode && !host_.HandedPicturesShown())
    Sleep(1);
}

void LoadingThread::WaitForHeldPictures(PlayMode mode) {
  while (running_.load() && host_.DisplayRunning() && state_.playMode.load() == mode && !host_.HeldPicturesShown())
    Sleep(1);
}

}  // namespace varnel
