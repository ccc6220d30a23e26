#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "display/FrameRenderer.h"
#include "platform/ThreadSafety.h"
#include "playback/DisplayStatistics.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "playback/PictureDecodePool.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/SoundHeldPictures.h"

namespace varnel {

// The display thread's render paths with their decodes spread over the decode
// pool's threads, and the pool itself.
//
// What is shown stays what the one-thread paths show: the same decisions
// are taken for each record when its slot is taken, in slot order (the
// pacing's waits and drops included), and the pictures are stored and drawn
// on the display thread in that order. Only the decode of a picture already
// decided runs on a worker while the display thread decides the next ones, so
// the slots are released as soon as their records are copied, and the
// loading thread runs up to the pool's depth ahead of the display.
//
// Threads: MakePool belongs to the user-interface thread while the display
// thread is stopped; Empty answers any thread (the loading thread asks it as
// a pass ends, and may while MakePool replaces the pool: an opening starts
// the loading thread first); everything else belongs to the display thread.
class DecodeAheadRenderPath {
 public:
  // fillPanes is the display thread's fill of the panes, asked while a paced
  // picture waits, with the slot that picture came in.
  DecodeAheadRenderPath(PlaybackState& state, const PlaybackSettings& settings, FramePipeline& pipeline,
                        PicturePacer& pacer, FrameRenderer& renderer, const WalkerPanel& panel,
                        DisplayStatistics& statistics, SoundHeldPictures& heldPictures,
                        const std::atomic<int32_t>& running, std::function<void(int deciding)> fillPanes);
  DecodeAheadRenderPath(const DecodeAheadRenderPath&) = delete;
  DecodeAheadRenderPath& operator=(const DecodeAheadRenderPath&) = delete;

  // A pool of decoders workers, kept when it has as many already; none when
  // decoders is 0 or no worker started: the display thread then decodes.
  void MakePool(int32_t decoders);

  bool HasPool() const { return pool_ != nullptr; }
  // The recorder pictures, or the block streams' channels, go to the pool.
  bool TakesRecorderPictures() const { return pool_ && renderer_.CanShowDecoded(); }
  bool TakesBlockStreams() const { return pool_ && renderer_.CanShowDecodedChannels(); }
  // No picture on the workers (true without a pool).
  bool Empty() const EXCLUDES(poolMutex_);
  void Discard() {
    if (pool_) pool_->Discard();
  }

  // Every picture the pool has finished, in order, waiting up to waitMs for the first.
  void ShowDecodedPictures(int waitMs);
  // Shows pictures until the pool has room; false when the display stops.
  bool MakeRoom();
  // A picture out of the slots (a held one, a fill's) handed in after those
  // before it, once there is room; paced marks one the pacing has nothing to
  // note about when it is shown.
  void SubmitPicture(const uint8_t* record, int32_t size, PlayMode mode, bool recording, bool paced = false);

  // The unpaced recorder pictures from slot index on.
  void UnpacedRun(int index);
  // The paced recorder picture of slot index decided, and handed to the pool when shown.
  void Paced(int index);
  // The block of slot index (its wait done) handed to the pool by channel.
  void BlockStream(int index, PlayMode mode, bool recording);

 private:
  bool TakeUnpaced(int index);
  void ShowDecoded(const DecodedPicture& picture);

  PlaybackState& state_;
  const PlaybackSettings& settings_;
  FramePipeline& pipeline_;
  PicturePacer& pacer_;
  FrameRenderer& renderer_;
  const WalkerPanel& panel_;
  DisplayStatistics& statistics_;
  SoundHeldPictures& heldPictures_;
  const std::atomic<int32_t>& running_;
  std::function<void(int)> fillPanes_;

  // The pool the display thread uses; changed only while it is stopped.
  PictureDecodePool* pool_ = nullptr;
  // The same pool as other threads see it.
  mutable Mutex poolMutex_;
  std::unique_ptr<PictureDecodePool> ownedPool_ GUARDED_BY(poolMutex_);
  bool blockDrawn_ = false;  // a picture of the block being shown was drawn
};

}  // namespace varnel
