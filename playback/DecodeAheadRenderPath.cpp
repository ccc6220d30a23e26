#include "playback/DecodeAheadRenderPath.h"

#include <utility>

#include "display/BlockStreamChannels.h"
#include "records/RecordRules.h"

namespace varnel {

DecodeAheadRenderPath::DecodeAheadRenderPath(PlaybackState& state, const PlaybackSettings& settings,
                                             FramePipeline& pipeline, PicturePacer& pacer, FrameRenderer& renderer,
                                             const WalkerPanel& panel, DisplayStatistics& statistics,
                                             SoundHeldPictures& heldPictures, const std::atomic<int32_t>& running,
                                             std::function<void(int deciding)> fillPanes)
    : state_(state),
      settings_(settings),
      pipeline_(pipeline),
      pacer_(pacer),
      renderer_(renderer),
      panel_(panel),
      statistics_(statistics),
      heldPictures_(heldPictures),
      running_(running),
      fillPanes_(std::move(fillPanes)) {}

void DecodeAheadRenderPath::MakePool(int32_t decoders) {
  if (decoders > 0 && pool_ && pool_->Workers() == decoders) return;
  std::unique_ptr<PictureDecodePool> made;
  if (decoders > 0) made = std::make_unique<PictureDecodePool>(decoders, &renderer_);
  // Without a worker that started, the display thread decodes.
  if (made && made->Workers() == 0) made.reset();
  pool_ = made.get();
  {
    MutexLock lock(poolMutex_);
    ownedPool_.swap(made);
  }
  // The old pool's workers are joined outside the lock: Empty never waits for them.
}

bool DecodeAheadRenderPath::Empty() const {
  MutexLock lock(poolMutex_);
  return !ownedPool_ || ownedPool_->Empty();
}

bool DecodeAheadRenderPath::TakeUnpaced(int index) {
  FrameSlot& slot = pipeline_.Slot(index);
  const bool recording = panel_.IsAviRecording();
  // As in the one-thread path: capture or the audio output sets the pace, else
  // the tools' pacing off; anything else is paced.
  const bool outsidePaced = recording || (IsAudioRecorderKind(state_.recorderKind) && settings_.audioOn.load());
  if (!outsidePaced && !settings_.pacingOff.load()) return false;
  if (outsidePaced) pacer_.RequestClockRestart();
  // The workers take on some of the showing only while the display thread is
  // the one behind; with few workers it has time to spare, and the work would
  // only lengthen each decode.
  pool_->Submit(slot.buffer.get(), slot.size, state_.playMode.load(), recording, pool_->OldestDone());
  pipeline_.ReleaseSlot(index);
  return true;
}

void DecodeAheadRenderPath::ShowDecoded(const DecodedPicture& picture) {
  if (picture.channel >= 0) {
    const bool shown = renderer_.ShowDecodedChannelPicture(picture.record, picture.channel, picture.firstOfBlock,
                                                           picture.info, picture.decoded ? picture.pixels : nullptr,
                                                           picture.pixelBytes, picture.work);
    if (picture.firstOfBlock) blockDrawn_ = false;
    blockDrawn_ = blockDrawn_ || shown;
    if (!picture.lastOfBlock) return;
    (blockDrawn_ ? statistics_.shown : statistics_.dropped).fetch_add(1);
    if (blockDrawn_ && picture.recording) renderer_.CaptureCameraPicture();
    return;
  }
  const bool shown =
      picture.decoded && renderer_.ShowDecodedRecorderPicture(picture.record, picture.size, picture.info,
                                                              picture.pixels, picture.pixelBytes, picture.work);
  // The pictures held for their sound are released by how long this takes.
  if (shown && !picture.paced) heldPictures_.NoteShowingTime(std::chrono::steady_clock::now() - picture.handedIn);
  (shown ? statistics_.shown : statistics_.dropped).fetch_add(1);
  // The pacing noted a paced picture when it decided it.
  if (picture.paced) return;
  if (shown && picture.recording) {
    // The record's own camera: the loading thread's frame information has
    // moved on to the records taken after this one.
    const FrameHeader header = FrameHeader::FromBytes(picture.record);
    if (ComparisonCamera(header.layoutFlags, settings_.currentCamera.load()) == static_cast<int32_t>(header.camera))
      renderer_.CaptureCameraPicture();
  }
  pacer_.NoteUnpacedPicture(picture.mode);
}

void DecodeAheadRenderPath::ShowDecodedPictures(int waitMs) {
  PictureDecodePool& pool = *pool_;
  while (const DecodedPicture* picture = pool.Oldest(waitMs)) {
    ShowDecoded(*picture);
    pool.PopOldest();
    waitMs = 0;
  }
}

bool DecodeAheadRenderPath::MakeRoom() {
  PictureDecodePool& pool = *pool_;
  while (!pool.HasRoom()) {
    if (!running_.load()) return false;
    ShowDecodedPictures(1);
  }
  return running_.load() != 0;
}

void DecodeAheadRenderPath::SubmitPicture(const uint8_t* record, int32_t size, PlayMode mode, bool recording,
                                          bool paced) {
  if (MakeRoom()) pool_->Submit(record, size, mode, recording, pool_->OldestDone(), paced);
}

void DecodeAheadRenderPath::UnpacedRun(int index) {
  PictureDecodePool& pool = *pool_;
  // The settings may have changed since the caller looked: the slot then
  // stays filled for the paced path.
  if (!TakeUnpaced(index)) return;
  // A paced record ends the run: it waits in its slot until the pictures
  // before it are shown.
  bool pacedNext = false;
  while (!pool.Empty()) {
    if (!running_.load()) {
      pool.Discard();
      return;
    }
    while (!pacedNext && pool.HasRoom()) {
      const int next = pipeline_.OldestFilled();
      if (next < 0) break;
      pacedNext = !TakeUnpaced(next);
    }
    ShowDecodedPictures(1);
  }
}

void DecodeAheadRenderPath::Paced(int index) {
  PictureDecodePool& pool = *pool_;
  FrameSlot& slot = pipeline_.Slot(index);
  // The pacing decides when this thread could take the picture, as it does
  // once the picture before is shown on one thread: a display behind its
  // workers is late, and drops and jumps as it would.
  if (!MakeRoom()) {
    pipeline_.ReleaseSlot(index);
    return;
  }
  const PlayMode mode = state_.playMode.load();
  const FrameHeader header = FrameHeader::FromBytes(slot.buffer.get());
  const PaceDecision decision =
      pacer_.Decide({header.fieldCounter, header.camera, header.ntscMarker == kNtscMarker}, mode,
                    settings_.delayIndex.load(), settings_.speedIndex.load(), [this, mode, index] {
                      // The pictures decided before are shown while this one waits for its
                      // tick, and the panes of a new division filled.
                      ShowDecodedPictures(0);
                      fillPanes_(index);
                      return running_.load() != 0 && state_.playMode.load() == mode;
                    });
  if (decision.skipFactor) {
    state_.skipFactor.store(decision.skipFactor);
    state_.skipRequested.store(1, std::memory_order_release);
    statistics_.skipJumps.fetch_add(1);
  }
  if (decision.show) pool.Submit(slot.buffer.get(), slot.size, mode, false, pool.OldestDone(), true);
  else statistics_.dropped.fetch_add(1);
  pipeline_.ReleaseSlot(index);
}

void DecodeAheadRenderPath::BlockStream(int index, PlayMode mode, bool recording) {
  PictureDecodePool& pool = *pool_;
  FrameSlot& slot = pipeline_.Slot(index);
  const uint8_t* block = slot.buffer.get();
  BlockStreamChannelWalk walk(block, slot.size);
  ChannelPicture channel, next;
  // A channel picture decodes in well under the time this thread takes to
  // store and draw it: beside more than one worker the workers have time to
  // spare and each reduces its cell; a single one does while this thread is
  // the one behind (4 workers: 2.2x the blocks a second; 1 worker, every
  // cell reduced there: 0.8x).
  const bool alwaysWork = pool.Workers() > 1;
  bool have = walk.Next(channel);
  if (!have) statistics_.dropped.fetch_add(1);
  bool first = true;
  while (have && MakeRoom()) {
    const bool last = !walk.Next(next);
    pool.SubmitChannel(block, block + channel.offset, channel.bytes, channel.channel, first, last, mode, recording,
                       alwaysWork || pool.OldestDone(), true);
    first = false;
    have = !last;
    channel = next;
  }
  pipeline_.ReleaseSlot(index);
}

}  // namespace varnel
