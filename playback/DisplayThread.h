#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "display/CAudioCodec.h"
#include "display/FrameRenderer.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "playback/BlockStreamPacer.h"
#include "playback/DecodeAheadRenderPath.h"
#include "playback/DisplayStatistics.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "playback/MillisecondClock.h"
#include "playback/PaneFill.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/SoundHeldPictures.h"

namespace varnel {

// "Data Display": takes the records the loading thread hands over in the
// frame slots, paces them (or lets the capture or the sound set the pace),
// and renders them: recorder pictures on this thread or through the decode
// pool, block-stream blocks likewise by channel. It holds the sound pass's
// pictures until their sound is heard, and fills the panes the walk has not
// reached when the cameras shown change.
//
// Threads: Start, Stop, RequestPaneFill and SetAudioOutput belong to the
// user-interface thread (SetAudioOutput while the thread is stopped);
// Running, WakeEvent, Statistics and the questions of a pass's end
// (HandedPicturesShown, HeldPicturesShown) answer any thread, the loading
// thread among them; everything private runs on the display thread.
class DisplayThread {
 public:
  // sleep serves the waits of the user-interface thread (the start, the stop
  // handshake); clock is restarted with the pacing at each start.
  DisplayThread(PlaybackState& state, const PlaybackSettings& settings, FramePipeline& pipeline, PicturePacer& pacer,
                BlockStreamPacer& blockPacer, FrameRenderer& renderer, const WalkerPanel& panel,
                MillisecondClock& clock, SleepFunction sleep);
  DisplayThread(const DisplayThread&) = delete;
  DisplayThread& operator=(const DisplayThread&) = delete;

  // 1 once started, 0 when the thread could not be started. The decode pool
  // is made here, with the settings' number of workers.
  int Start();
  void Stop();
  bool Running() const { return running_.load() != 0; }
  // Set by the loading thread's hand-overs; lives as long as this object.
  Event& WakeEvent() { return *event_; }
  // The cameras shown have changed: with fillPanes, each gets its picture at
  // the current record at once, in any mode.
  void RequestPaneFill();
  // The output whose heard samples release the held pictures, or none.
  void SetAudioOutput(CAudioCodec* output) { audioOutput_.store(output); }
  const DisplayStatistics& Statistics() const { return statistics_; }

  // Every slot handed over is taken and every picture on the workers shown.
  bool HandedPicturesShown() const;
  // Every picture held for its sound is shown.
  bool HeldPicturesShown() const { return heldPictures_.Empty(); }

 private:
  uint32_t Loop();
  // The audio pass's picture of slot index kept until its sound is heard; the slot is freed at once.
  void HoldForItsSound(int index);
  // The held pictures whose sound is heard (all of them when all is set, or
  // out of Play with sound), in order; how many.
  int ShowHeldPictures(bool all);
  void ShowUnpacedRecorderPicture(const uint8_t* record, int32_t size, PlayMode mode);
  // The panes' fill, when one is asked for, at the place shown: before the
  // record of slot deciding (or of the slot filled first) while one waits,
  // else at the record taken last.
  void FillPanesWhenAsked(int deciding = -1);
  // A fill's picture, shown as it comes: the pacing and any capture untouched.
  void ShowPaneFillPicture(const uint8_t* record, int32_t size);
  void RecorderRenderPath();
  void BlockStreamRenderPath();
  // The recording's blocks a second on average, from its index.
  uint32_t BlocksPerSecond() const;

  PlaybackState& state_;
  const PlaybackSettings& settings_;
  FramePipeline& pipeline_;
  PicturePacer& pacer_;
  BlockStreamPacer& blockPacer_;
  FrameRenderer& renderer_;
  const WalkerPanel& panel_;
  MillisecondClock& clock_;
  SleepFunction sleep_;

  std::atomic<int32_t> running_{0};
  std::shared_ptr<Event> event_;
  std::atomic<CAudioCodec*> audioOutput_{nullptr};
  DisplayStatistics statistics_;
  PaneFill paneFill_;
  // The record the display thread took last: its file (-1: none yet) and offset.
  int32_t takenFile_ = -1;
  uint32_t takenOffset_ = 0;
  SoundHeldPictures heldPictures_;  // display thread (Empty: any thread)
  DecodeAheadRenderPath decodeAhead_;

  // Last, so that it is joined before anything it uses is destroyed.
  Thread thread_;
};

}  // namespace varnel
