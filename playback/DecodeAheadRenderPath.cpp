// The recorder-backup render path for the pictures that are all shown as
// they come, with their decodes spread over the decode pool's threads.
//
// What is shown stays what the one-thread path shows: the same decisions are
// taken for each record when its slot is taken, in slot order, and the
// pictures are stored and drawn on this thread in that order. Only the
// slots are released as soon as their records are copied, so the loading
// thread runs up to the pool's depth ahead of the display.
#include "playback/PlaybackEngine.h"
#include "platform/Sleep.h"
#include "records/RecordRules.h"

namespace varnel {

bool PlaybackEngine::TakeUnpaced(int index) {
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
  decodePool_->Submit(slot.buffer.get(), slot.size, state_.playMode.load(), recording, decodePool_->OldestDone());
  pipeline_.ReleaseSlot(index);
  return true;
}

void PlaybackEngine::ShowDecodedUnpaced(const DecodedPicture& picture) {
  const bool shown = picture.decoded && renderer_.ShowDecodedRecorderPicture(picture.record, picture.size, picture.info,
                                                                             picture.pixels, picture.pixelBytes, picture.work);
  (shown ? statistics_.shown : statistics_.dropped).fetch_add(1);
  if (shown && picture.recording) {
    // The record's own camera: the loading thread's frame information has
    // moved on to the records taken after this one.
    const FrameHeader header = FrameHeader::FromBytes(picture.record);
    if (ComparisonCamera(header.layoutFlags, settings_.currentCamera.load()) == static_cast<int32_t>(header.camera))
      renderer_.CaptureCameraPicture();
  }
  pacer_.NoteUnpacedPicture(picture.mode);
}

void PlaybackEngine::DecodeAheadRenderPath(int index) {
  PictureDecodePool& pool = *decodePool_;
  // The settings may have changed since the caller looked: the slot then
  // stays filled for the paced path.
  if (!TakeUnpaced(index)) return;
  // A paced record ends the run: it waits in its slot until the pictures
  // before it are shown.
  bool pacedNext = false;
  while (!pool.Empty()) {
    if (!displayRunning_.load()) {
      pool.Discard();
      return;
    }
    while (!pacedNext && pool.HasRoom()) {
      const int next = pipeline_.OldestFilled();
      if (next < 0) break;
      pacedNext = !TakeUnpaced(next);
    }
    if (const DecodedPicture* picture = pool.Oldest(1)) {
      ShowDecodedUnpaced(*picture);
      pool.PopOldest();
    }
  }
}

}  // namespace varnel
