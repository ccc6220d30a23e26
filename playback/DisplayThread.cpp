#include "playback/DisplayThread.h"

#include <utility>

#include "platform/Sleep.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// The thread's waits for its event. Paused or stopped, it has nothing to do
// until its event is set (a hand-over, a stop), so it waits longer: polling
// every 5 ms, a paused player woke 400 times a second and spent 1.3-2 % of a
// core doing it. The events are named, so shared by every engine of the
// process, and a set meant for another engine's thread can wake ours
// instead; the time-out bounds what that costs.
constexpr uint32_t kPollMs = 5;
constexpr uint32_t kIdleWaitMs = 50;
// How long the thread is given to start before the pacing's clock restarts.
constexpr uint32_t kStartWaitMs = 50;

}  // namespace

DisplayThread::DisplayThread(PlaybackState& state, const PlaybackSettings& settings, FramePipeline& pipeline,
                             PicturePacer& pacer, BlockStreamPacer& blockPacer, FrameRenderer& renderer,
                             const WalkerPanel& panel, MillisecondClock& clock, SleepFunction sleep)
    : state_(state),
      settings_(settings),
      pipeline_(pipeline),
      pacer_(pacer),
      blockPacer_(blockPacer),
      renderer_(renderer),
      panel_(panel),
      clock_(clock),
      sleep_(std::move(sleep)),
      event_(OpenNamedEvent("Data Display")),
      paneFill_(state),
      decodeAhead_(state, settings, pipeline, pacer, renderer, panel, statistics_, heldPictures_, running_,
                   [this](int deciding) { FillPanesWhenAsked(deciding); }) {}

int DisplayThread::Start() {
  if (running_.load()) Stop();
  thread_.Join();
  takenFile_ = -1;  // the panes' fill waits for a record of the recording now open
  event_->Reset();
  running_.store(1);
  decodeAhead_.MakePool(settings_.decodeThreads.load());
  if (!thread_.Start("Data Display", [this] { return Loop(); })) {
    running_.store(0);
    return 0;
  }
  sleep_(kStartWaitMs);
  pacer_.ResetClock();
  clock_.Restart();
  return 1;
}

void DisplayThread::Stop() {
  if (!running_.load()) return;
  running_.store(0);
  pipeline_.WakeWaiters();
  StopThreadHandshake(running_, *event_, thread_, sleep_);
}

void DisplayThread::RequestPaneFill() {
  state_.paneFillRequested.store(1, std::memory_order_release);
  event_->Set();
}

bool DisplayThread::HandedPicturesShown() const {
  // A slot is free once its record is on a worker.
  return pipeline_.Slot(0).IsFree() && pipeline_.Slot(1).IsFree() && decodeAhead_.Empty();
}

void DisplayThread::FillPanesWhenAsked(int deciding) {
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
  paneFill_.Fill(file, offset, deciding < 0, settings_.selectedCameras.load(), running_,
                 [this](const uint8_t* record, int32_t size) { ShowPaneFillPicture(record, size); });
}

void DisplayThread::ShowPaneFillPicture(const uint8_t* record, int32_t size) {
  if (decodeAhead_.TakesRecorderPictures()) {
    // Handed in as decided already: nothing for the pacing to note when it is shown.
    decodeAhead_.SubmitPicture(record, size, state_.playMode.load(), false, true);
    return;
  }
  (renderer_.ShowRecorderPicture(record, size) ? statistics_.shown : statistics_.dropped).fetch_add(1);
}

uint32_t DisplayThread::Loop() {
  while (running_.load()) {
    FillPanesWhenAsked();
    const bool filled = pipeline_.Slot(0).IsFilled() || pipeline_.Slot(1).IsFilled();
    const bool holding = !heldPictures_.Empty();
    if (holding) ShowHeldPictures(false);
    // Pictures on the workers are shown as they are done, between the slots.
    if (!decodeAhead_.Empty()) {
      decodeAhead_.ShowDecodedPictures(filled ? 0 : 1);
    } else if (!filled) {
      const bool idle = IsIdleMode(state_.playMode.load());
      // What was decoded at the size of its cell is seen whole once it stands still.
      if (idle && !holding) renderer_.ShowWholePictures();
      event_->WaitFor(holding ? 1 : idle ? kIdleWaitMs : kPollMs);
    }
    // An event set twice before a wait counts once: look at the slots as well.
    if (!pipeline_.Slot(0).IsFilled() && !pipeline_.Slot(1).IsFilled()) continue;
    if (state_.recorderKind == kBlockStreamKind) BlockStreamRenderPath();
    else RecorderRenderPath();
    YieldProcessor();
  }
  heldPictures_.Clear();
  decodeAhead_.Discard();
  return 0;
}

void DisplayThread::HoldForItsSound(int index) {
  FrameSlot& slot = pipeline_.Slot(index);
  // A full hold waits for its oldest picture's sound: the pass is then far
  // enough ahead for the sound to play on meanwhile.
  while (!heldPictures_.HasRoom() && running_.load()) {
    if (ShowHeldPictures(false) == 0) Sleep(1);
  }
  heldPictures_.Hold(slot.buffer.get(), slot.size, slot.soundMark, state_.playMode.load(),
                     std::chrono::steady_clock::now());
  pipeline_.ReleaseSlot(index);
  ShowHeldPictures(false);
}

int DisplayThread::ShowHeldPictures(bool all) {
  CAudioCodec* output = audioOutput_.load();
  // Out of Play with sound (a pause, a stop, the sound turned off) the
  // pictures held are shown at once, as they were handed over.
  const bool waitForSound =
      !all && output && state_.playMode.load() == PlayMode::Play && settings_.audioOn.load() && running_.load();
  // Released as early as the display takes to show them.
  const uint64_t lead =
      static_cast<uint64_t>(heldPictures_.ShowingTime().count()) * CAudioCodec::kSamplesPerSecond / 1'000'000;
  const uint64_t heard = waitForSound ? output->HeardSamples() + lead : UINT64_MAX;
  const auto now = std::chrono::steady_clock::now();
  int shown = 0;
  while (const SoundHeldPictures::Picture* picture =
             waitForSound ? heldPictures_.Due(heard, now) : heldPictures_.Oldest()) {
    ShowUnpacedRecorderPicture(picture->record.data(), static_cast<int32_t>(picture->record.size()), picture->mode);
    heldPictures_.PopOldest();
    ++shown;
  }
  return shown;
}

void DisplayThread::ShowUnpacedRecorderPicture(const uint8_t* record, int32_t size, PlayMode mode) {
  const bool recording = panel_.IsAviRecording();
  pacer_.RequestClockRestart();
  if (decodeAhead_.TakesRecorderPictures()) {
    decodeAhead_.SubmitPicture(record, size, mode, recording);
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

void DisplayThread::RecorderRenderPath() {
  const int index = pipeline_.AcquireFilledSlot(running_);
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
  if (decodeAhead_.TakesRecorderPictures()) {
    if (unpaced || settings_.pacingOff.load()) decodeAhead_.UnpacedRun(index);
    else decodeAhead_.Paced(index);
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
    const PaceDecision decision =
        pacer_.Decide({header.fieldCounter, header.camera, header.ntscMarker == kNtscMarker}, mode,
                      settings_.delayIndex.load(), settings_.speedIndex.load(), [this, mode, index] {
                        // The panes of a new division are filled while the picture waits for its time.
                        FillPanesWhenAsked(index);
                        return running_.load() != 0 && state_.playMode.load() == mode;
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

uint32_t DisplayThread::BlocksPerSecond() const {
  // The index's length and times are the opening's, read while nothing writes them.
  const int64_t seconds = CalendarSeconds(state_.endTime) - CalendarSeconds(state_.startTime) + 1;
  const uint64_t average = state_.averageRecordBytes.load();
  if (seconds <= 0 || average == 0) return 0;
  return static_cast<uint32_t>((uint64_t{state_.currentLength} / average + static_cast<uint64_t>(seconds) / 2) /
                               static_cast<uint64_t>(seconds));
}

void DisplayThread::BlockStreamRenderPath() {
  const int index = pipeline_.AcquireFilledSlot(running_);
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
    const bool pool = decodeAhead_.HasPool();
    blockPacer_.Wait(time, BlocksPerSecond(), mode, settings_.delayIndex.load(), settings_.speedIndex.load(),
                     [this, mode, pool] {
                       // The blocks decided before are shown while this one waits.
                       if (pool) decodeAhead_.ShowDecodedPictures(0);
                       return running_.load() != 0 && state_.playMode.load() == mode;
                     });
  }
  if (decodeAhead_.TakesBlockStreams()) {
    decodeAhead_.BlockStream(index, mode, recording);
    return;
  }
  const bool drawn = renderer_.ShowBlockStreamBlock(slot.buffer.get(), slot.size);
  (drawn ? statistics_.shown : statistics_.dropped).fetch_add(1);
  if (drawn && recording) renderer_.CaptureCameraPicture();
  pipeline_.ReleaseSlot(index);
}

}  // namespace varnel
