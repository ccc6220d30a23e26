#include "playback/PlaybackEngine.h"

#include "backup/SetNavigation.h"
#include "platform/Sleep.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// Play-mode indicators: Stop shares the pause icon; single steps have none.
bool HasIndicator(PlayMode mode) { return mode < PlayMode::StepForward; }
PlayMode IndicatorOf(PlayMode mode) { return mode == PlayMode::Stop ? PlayMode::Pause : mode; }

// The display thread's waits for its event. Paused or stopped, it has nothing
// to do until its event is set (a hand-over, a stop), so it waits longer:
// polling every 5 ms, a paused player woke 400 times a second and spent
// 1.3-2 % of a core doing it. The events are named, so shared by every engine
// of the process, and a set meant for another engine's thread can wake ours
// instead; the time-out bounds what that costs.
constexpr uint32_t kPollMs = 5;
constexpr uint32_t kIdleWaitMs = 50;

SleepFunction OrRealSleep(SleepFunction sleep) {
  if (sleep) return sleep;
  return [](uint32_t ms) { Sleep(ms); };
}

}  // namespace

PlaybackEngine::PlaybackEngine(EnginePanel& panel, FrameRenderer& renderer, IndexHooks& hooks,
                               MillisecondClock& clock, SleepFunction sleep)
    : panel_(panel),
      renderer_(renderer),
      hooks_(*this, hooks),
      clock_(clock),
      sleep_(OrRealSleep(std::move(sleep))),
      pacer_(clock),
      blockPacer_(clock),
      displayEvent_(OpenNamedEvent("Data Display")),
      opening_(state_, settings_, reader_, pipeline_, pacer_, blockPacer_, panel_, hooks_, sleep_, openingHost_),
      loading_(state_, settings_, reader_, pipeline_, pacer_, blockPacer_, panel_, hooks_, *displayEvent_, clock_, sleep_,
               loadingHost_) {}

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
  const bool continuous = mode >= PlayMode::Play && mode <= PlayMode::Rewind;
  panel_.SetFileOpenEnabled(!continuous && !panel_.IsAviRecording());
  if (HasIndicator(mode)) panel_.ShowModeIndicator(IndicatorOf(mode), true);
  if (state_.recorderKind != kBlockStreamKind) UpdateAudioControls();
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
  const PlayMode mode = state_.playMode.load();
  const bool hasAudio = state_.currentHasAudio.load() != 0;
  const bool enable = IsAudioRecorderKind(state_.recorderKind) && hasAudio && mode != PlayMode::ReversePlay &&
                      !IsFastMode(mode);
  panel_.EnableAudioControls(enable);
}

void PlaybackEngine::RequestSliderSeek(double fraction) {
  state_.sliderFraction.store(fraction);
  state_.sliderSeekRequested.store(1, std::memory_order_release);
}

void PlaybackEngine::RequestPaneFill() {
  state_.paneFillRequested.store(1, std::memory_order_release);
  displayEvent_->Set();
}

void PlaybackEngine::FillPanesWhenAsked(int deciding) {
  if (!settings_.fillPanes.load() || state_.recorderKind == kBlockStreamKind ||
      !state_.paneFillRequested.load(std::memory_order_acquire))
    return;
  // The pictures handed over but not yet shown come after the fill's: it
  // stops short of the oldest of them, so no pane goes back in time.
  if (deciding < 0) deciding = pipeline_.OldestFilled();
  int32_t file = takenFile_;
  uint32_t offset = takenOffset_;
  if (deciding >= 0) {
    file = pipeline_.Slot(deciding).fileIndex;
    offset = pipeline_.Slot(deciding).offset;
  } else if (file < 0) {
    return;  // nothing taken yet: the first record asks again
  }
  state_.paneFillRequested.store(0);
  paneFill_.Fill(file, offset, deciding < 0, settings_.selectedCameras.load(), displayRunning_,
                 [this](const uint8_t* record, int32_t size) { ShowPaneFillPicture(record, size); });
}

void PlaybackEngine::ShowPaneFillPicture(const uint8_t* record, int32_t size) {
  if (decodePool_ && renderer_.CanShowDecoded()) {
    // Handed in as decided already: nothing for the pacing to note when it is shown.
    if (MakeDecodeRoom()) decodePool_->Submit(record, size, state_.playMode.load(), false, decodePool_->OldestDone(), true);
    return;
  }
  (renderer_.ShowRecorderPicture(record, size) ? statistics_.shown : statistics_.dropped).fetch_add(1);
}

int PlaybackEngine::StartLoadThread() { return loading_.Start(); }

void PlaybackEngine::StopLoadThread() { loading_.Stop(); }

int PlaybackEngine::StartDisplayThread() {
  if (displayRunning_.load()) StopDisplayThread();
  displayThread_.Join();
  takenFile_ = -1;  // the panes' fill waits for a record of the recording now open
  displayEvent_->Reset();
  displayRunning_.store(1);
  const int32_t decoders = settings_.decodeThreads.load();
  if (decoders <= 0) decodePool_.reset();
  else if (!decodePool_ || decodePool_->Workers() != decoders) decodePool_ = std::make_unique<PictureDecodePool>(decoders, &renderer_);
  // Without a worker that started, the display thread decodes.
  if (decodePool_ && decodePool_->Workers() == 0) decodePool_.reset();
  if (!displayThread_.Start("Data Display", [this] { return DisplayLoop(); })) {
    displayRunning_.store(0);
    return 0;
  }
  SleepOnUserThread(50);
  pacer_.ResetClock();
  clock_.Restart();
  return 1;
}

void PlaybackEngine::StopDisplayThread() {
  if (!displayRunning_.load()) return;
  displayRunning_.store(0);
  pipeline_.WakeWaiters();
  StopThreadHandshake(displayRunning_, *displayEvent_, displayThread_, sleep_);
}

bool PlaybackEngine::EngineLoadingHost::HandedPicturesShown() const {
  // A slot is free once its record is on a worker.
  const FramePipeline& pipeline = engine_.pipeline_;
  return pipeline.Slot(0).IsFree() && pipeline.Slot(1).IsFree() && (!engine_.decodePool_ || engine_.decodePool_->Empty());
}

uint32_t PlaybackEngine::DisplayLoop() {
  while (displayRunning_.load()) {
    FillPanesWhenAsked();
    const bool filled = pipeline_.Slot(0).IsFilled() || pipeline_.Slot(1).IsFilled();
    const bool holding = !heldPictures_.Empty();
    if (holding) ShowHeldPictures(false);
    // Pictures on the workers are shown as they are done, between the slots.
    if (decodePool_ && !decodePool_->Empty()) {
      ShowDecodedPictures(filled ? 0 : 1);
    } else if (!filled) {
      const bool idle = IsIdleMode(state_.playMode.load());
      // What was decoded at the size of its cell is seen whole once it stands still.
      if (idle && !holding) renderer_.ShowWholePictures();
      displayEvent_->WaitFor(holding ? 1 : idle ? kIdleWaitMs : kPollMs);
    }
    // An event set twice before a wait counts once: look at the slots as well.
    if (!pipeline_.Slot(0).IsFilled() && !pipeline_.Slot(1).IsFilled()) continue;
    if (state_.recorderKind == kBlockStreamKind) BlockStreamRenderPath();
    else RecorderRenderPath();
    YieldProcessor();
  }
  heldPictures_.Clear();
  if (decodePool_) decodePool_->Discard();
  return 0;
}

void PlaybackEngine::HoldForItsSound(int index) {
  FrameSlot& slot = pipeline_.Slot(index);
  // A full hold waits for its oldest picture's sound: the pass is then far
  // enough ahead for the sound to play on meanwhile.
  while (!heldPictures_.HasRoom() && displayRunning_.load()) {
    if (ShowHeldPictures(false) == 0) Sleep(1);
  }
  heldPictures_.Hold(slot.buffer.get(), slot.size, slot.soundMark, state_.playMode.load(),
                     std::chrono::steady_clock::now());
  pipeline_.ReleaseSlot(index);
  ShowHeldPictures(false);
}

int PlaybackEngine::ShowHeldPictures(bool all) {
  CAudioCodec* output = loading_.AudioOutput();
  // Out of Play with sound (a pause, a stop, the sound turned off) the
  // pictures held are shown at once, as they were handed over.
  const bool waitForSound =
      !all && output && state_.playMode.load() == PlayMode::Play && settings_.audioOn.load() && displayRunning_.load();
  // Released as early as the display takes to show them.
  const uint64_t lead =
      static_cast<uint64_t>(heldPictures_.ShowingTime().count()) * CAudioCodec::kSamplesPerSecond / 1'000'000;
  const uint64_t heard = waitForSound ? output->HeardSamples() + lead : UINT64_MAX;
  const auto now = std::chrono::steady_clock::now();
  int shown = 0;
  while (const SoundHeldPictures::Picture* picture = waitForSound ? heldPictures_.Due(heard, now) : heldPictures_.Oldest()) {
    ShowUnpacedRecorderPicture(picture->record.data(), static_cast<int32_t>(picture->record.size()), picture->mode);
    heldPictures_.PopOldest();
    ++shown;
  }
  return shown;
}

void PlaybackEngine::ShowUnpacedRecorderPicture(const uint8_t* record, int32_t size, PlayMode mode) {
  const bool recording = panel_.IsAviRecording();
  pacer_.RequestClockRestart();
  if (decodePool_ && renderer_.CanShowDecoded()) {
    if (MakeDecodeRoom()) decodePool_->Submit(record, size, mode, recording, decodePool_->OldestDone());
    return;
  }
  const FrameHeader header = FrameHeader::FromBytes(record);
  const auto start = std::chrono::steady_clock::now();
  const bool decoded = renderer_.ShowRecorderPicture(record, size);
  if (decoded) heldPictures_.NoteShowingTime(std::chrono::steady_clock::now() - start);
  (decoded ? statistics_.shown : statistics_.dropped).fetch_add(1);
  if (decoded && recording &&
      ComparisonCamera(header.layoutFlags, settings_.currentCamera.load()) == static_cast<int32_t>(header.camera))
    renderer_.CaptureCameraPicture();
  pacer_.NoteUnpacedPicture(mode);
}

void PlaybackEngine::RecorderRenderPath() {
  const int index = pipeline_.AcquireFilledSlot(displayRunning_);
  if (index == FramePipeline::kStopping) {
    Sleep(0);
    return;
  }
  FrameSlot& slot = pipeline_.Slot(index);
  takenFile_ = slot.fileIndex;
  takenOffset_ = slot.offset;
  // A seek's first record: the other panes follow it (the seek cleared them).
  if (slot.fillPanesAfter) state_.paneFillRequested.store(1, std::memory_order_release);
  const PlayMode mode = state_.playMode.load();
  const FrameHeader header = FrameHeader::FromBytes(slot.buffer.get());
  const bool recording = panel_.IsAviRecording();
  if (slot.soundMark != kNoSoundMark && !recording) {
    HoldForItsSound(index);
    return;
  }
  // Whatever else comes is shown after the pictures held before it.
  if (!heldPictures_.Empty()) ShowHeldPictures(true);
  const bool unpaced = recording || (IsAudioRecorderKind(state_.recorderKind) && settings_.audioOn.load());
  if (decodePool_ && renderer_.CanShowDecoded()) {
    if (unpaced || settings_.pacingOff.load()) DecodeAheadRenderPath(index);
    else PacedDecodeAheadRenderPath(index);
    return;
  }
  if (unpaced) {
    // Capture or the audio output sets the pace.
    pacer_.RequestClockRestart();
    const bool decoded = renderer_.ShowRecorderPicture(slot.buffer.get(), slot.size);
    (decoded ? statistics_.shown : statistics_.dropped).fetch_add(1);
    // The slot's own record: the frame information may already describe the
    // record the loading thread has put in the other slot.
    if (decoded && recording &&
        ComparisonCamera(header.layoutFlags, settings_.currentCamera.load()) == static_cast<int32_t>(header.camera))
      renderer_.CaptureCameraPicture();
    pacer_.NoteUnpacedPicture(mode);
  } else if (settings_.pacingOff.load()) {
    // Headless tools walk and measure without the clock.
    const bool decoded = renderer_.ShowRecorderPicture(slot.buffer.get(), slot.size);
    (decoded ? statistics_.shown : statistics_.dropped).fetch_add(1);
    pacer_.NoteUnpacedPicture(mode);
  } else {
    const PaceDecision decision = pacer_.Decide(
        {header.fieldCounter, header.camera, header.ntscMarker == kNtscMarker}, mode, settings_.delayIndex.load(),
        settings_.speedIndex.load(), [this, mode, index] {
          // The panes of a new division are filled while the picture waits for its time.
          FillPanesWhenAsked(index);
          return displayRunning_.load() != 0 && state_.playMode.load() == mode;
        });
    if (decision.skipFactor) {
      state_.skipFactor.store(decision.skipFactor);
      state_.skipRequested.store(1, std::memory_order_release);
      statistics_.skipJumps.fetch_add(1);
    }
    if (decision.show && renderer_.ShowRecorderPicture(slot.buffer.get(), slot.size)) statistics_.shown.fetch_add(1);
    else statistics_.dropped.fetch_add(1);
  }
  pipeline_.ReleaseSlot(index);
}

uint32_t PlaybackEngine::BlocksPerSecond() const {
  // The index's length and times are the opening's, read while nothing writes them.
  const int64_t seconds = CalendarSeconds(state_.endTime) - CalendarSeconds(state_.startTime) + 1;
  const uint64_t average = state_.averageRecordBytes.load();
  if (seconds <= 0 || average == 0) return 0;
  return static_cast<uint32_t>((uint64_t{state_.currentLength} / average + static_cast<uint64_t>(seconds) / 2) /
                               static_cast<uint64_t>(seconds));
}

void PlaybackEngine::BlockStreamRenderPath() {
  const int index = pipeline_.AcquireFilledSlot(displayRunning_);
  if (index == FramePipeline::kStopping) {
    Sleep(0);
    return;
  }
  FrameSlot& slot = pipeline_.Slot(index);
  const PlayMode mode = state_.playMode.load();
  const bool recording = panel_.IsAviRecording();
  if (recording || settings_.pacingOff.load()) {
    // The capture sets the pace; the next paced block starts afresh.
    blockPacer_.RequestReset();
  } else {
    const int64_t time = CalendarSeconds(RecTimeOf(RvdeBlockHeader::FromBytes(slot.buffer.get())));
    const bool pool = decodePool_ != nullptr;
    blockPacer_.Wait(time, BlocksPerSecond(), mode, settings_.delayIndex.load(), settings_.speedIndex.load(),
                     [this, mode, pool] {
                       // The blocks decided before are shown while this one waits.
                       if (pool) ShowDecodedPictures(0);
                       return displayRunning_.load() != 0 && state_.playMode.load() == mode;
                     });
  }
  if (decodePool_ && renderer_.CanShowDecodedChannels()) {
    BlockStreamDecodeAhead(index, mode, recording);
    return;
  }
  const bool drawn = renderer_.ShowBlockStreamBlock(slot.buffer.get(), slot.size);
  (drawn ? statistics_.shown : statistics_.dropped).fetch_add(1);
  if (drawn && recording) renderer_.CaptureCameraPicture();
  pipeline_.ReleaseSlot(index);
}

}  // namespace varnel
