#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backup/FileIO.h"
#include "platform/OpticalDrives.h"
#include "backup/IndexHooks.h"
#include "platform/Result.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "display/FrameRenderer.h"
#include "playback/MillisecondClock.h"
#include "playback/PaneFill.h"
#include "playback/PassResult.h"
#include "playback/PictureDecodePool.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/RecordingOpening.h"
#include "playback/BlockStreamPacer.h"
#include "playback/LoadObserver.h"
#include "playback/LoadingThread.h"
#include "playback/SoundHeldPictures.h"

namespace varnel {

// Counts of the display thread, for headless players and benchmarks.
struct DisplayStatistics {
  std::atomic<uint32_t> shown{0};
  std::atomic<uint32_t> dropped{0};
  std::atomic<uint32_t> skipJumps{0};
};

// The playback engine of the player view: the play mode and the display
// thread "Data Display" that paces and renders the records, composed with the
// loading thread "Data Load" that walks them (LoadingThread) and the opening
// of recordings (RecordingOpening).
//
// Threads: SetPlayMode may be called on the user-interface and the loading
// thread; everything else here belongs to the user-interface thread. The
// walkers run on "Data Load", the render paths on "Data Display".
class PlaybackEngine {
 public:
  // sleep serves the waits of the user-interface thread (the stop handshake,
  // the pauses of opening); a window layer passes one that keeps handling
  // sent messages meanwhile.
  PlaybackEngine(EnginePanel& panel, FrameRenderer& renderer, IndexHooks& hooks, MillisecondClock& clock,
                 SleepFunction sleep = {});
  ~PlaybackEngine();
  PlaybackEngine(const PlaybackEngine&) = delete;
  PlaybackEngine& operator=(const PlaybackEngine&) = delete;

  void SetPlayMode(PlayMode mode);
  // Pause, as SetPlayMode(Pause) would, only while the mode is still mode:
  // the end of a pass in mode, on the loading thread.
  void PauseIfStill(PlayMode mode);
  PlayMode GetPlayMode() const { return state_.playMode.load(); }
  int StartLoadThread();
  void StopLoadThread();
  int StartDisplayThread();
  void StopDisplayThread();
  void RequestSliderSeek(double fraction);
  // The cameras shown have changed: with fillPanes, each gets its picture at
  // the current record at once, in any mode.
  void RequestPaneFill();
  void UpdateAudioControls();

  // Classifies the file and plays it: a recorder backup with its parts from
  // its first record in Play, a block-stream file from its first picture.
  void OpenAndPlay(const std::string& path) { opening_.OpenAndPlay(path); }
  // The file dialog's opening of a recorder backup: the set is indexed and
  // the engine started in firstMode. false when the file is not usable, or
  // when stop (any thread) is set while the set is indexed: the recording
  // that plays is then left as it was. failure, when given, says why the
  // index was not built.
  bool OpenRecorderBackup(const std::string& path, PlayMode firstMode, const StopFlag& stop = {},
                          Error* failure = nullptr) {
    return opening_.OpenRecorderBackup(path, firstMode, stop, failure);
  }
  // kind is ClassifyBackupFile's answer; only kBlockStreamFile is opened. stop and failure as above.
  bool OpenBlockStreamRecording(const std::string& path, int kind, const StopFlag& stop = {},
                                Error* failure = nullptr) {
    return opening_.OpenBlockStreamRecording(path, kind, stop, failure);
  }
  // Every ".AJP" in the root folder of every optical drive opened and played
  // in turn (the last one found stays playing); nothing unless the low byte
  // of enabled is set.
  void AutoSearch(int32_t enabled, const OpticalDrives& drives) { opening_.AutoSearch(enabled, drives); }
  // Stop, then both threads stopped (the view's teardown).
  void StopThreads();

  PlaybackState& State() { return state_; }
  const PlaybackState& State() const { return state_; }
  PlaybackSettings& Settings() { return settings_; }
  FramePipeline& Pipeline() { return pipeline_; }
  const DisplayStatistics& Statistics() const { return statistics_; }
  // Loading-thread observer; set while the threads are stopped.
  void SetLoadObserver(LoadObserver* observer) { loading_.SetObserver(observer); }
  // The output the audio pass plays on (the first of the player's four), or
  // none; set while the threads are stopped. Without one, Play with audio on
  // walks as without sound.
  void SetAudioOutput(CAudioCodec* output) { loading_.SetAudioOutput(output); }

 private:
  // What follows a change of mode from old: the panel, the loading thread's wake, the sound controls.
  void ModeChanged(PlayMode old, PlayMode mode);
  uint32_t DisplayLoop();
  // The audio pass's picture of slot index kept until its sound is heard; the slot is freed at once.
  void HoldForItsSound(int index);
  // The held pictures whose sound is heard (all of them when all is set, or
  // out of Play with sound), in order; how many.
  int ShowHeldPictures(bool all);
  void ShowUnpacedRecorderPicture(const uint8_t* record, int32_t size, PlayMode mode);
  // Display thread: the panes' fill, when one is asked for, at the place
  // shown: before the record of slot deciding (or of the slot filled first)
  // while one waits, else at the record taken last.
  void FillPanesWhenAsked(int deciding = -1);
  // A fill's picture, shown as it comes: the pacing and any capture untouched.
  void ShowPaneFillPicture(const uint8_t* record, int32_t size);
  void RecorderRenderPath();
  // The unpaced recorder pictures from slot index on, decoded by the pool.
  void DecodeAheadRenderPath(int index);
  bool TakeUnpaced(int index);
  // The paced recorder picture of slot index decided, and handed to the pool when shown.
  void PacedDecodeAheadRenderPath(int index);
  // The block of slot index (its wait done) handed to the pool by channel.
  void BlockStreamDecodeAhead(int index, PlayMode mode, bool recording);
  void ShowDecoded(const DecodedPicture& picture);
  // Every picture the pool has finished, in order, waiting up to waitMs for the first.
  void ShowDecodedPictures(int waitMs);
  // Shows pictures until the pool has room; false when the display stops.
  bool MakeDecodeRoom();
  void BlockStreamRenderPath();
  // The recording's blocks a second on average, from its index.
  uint32_t BlocksPerSecond() const;
  void SleepOnUserThread(uint32_t milliseconds) { sleep_(milliseconds); }

  // What the index asks on opening a file of the set: the outer hooks for the
  // audio outputs, the engine itself for the audio controls.
  class EngineIndexHooks final : public IndexHooks {
   public:
    EngineIndexHooks(PlaybackEngine& engine, IndexHooks& outer) : engine_(engine), outer_(outer) {}
    void ResetAudioControls() override { outer_.ResetAudioControls(); }
    void OpenAudioOutputs(int formatCode) override { outer_.OpenAudioOutputs(formatCode); }
    void UpdateAudioControls() override;

   private:
    PlaybackEngine& engine_;
    IndexHooks& outer_;
  };

  // What an opening asks of the engine: the mode, the threads, the pictures shown.
  class EngineOpeningHost final : public OpeningHost {
   public:
    explicit EngineOpeningHost(PlaybackEngine& engine) : engine_(engine) {}
    void SetPlayMode(PlayMode mode) override { engine_.SetPlayMode(mode); }
    void StartThreads() override {
      engine_.StartLoadThread();
      engine_.StartDisplayThread();
    }
    void StopThreads() override {
      engine_.StopLoadThread();
      engine_.StopDisplayThread();
    }
    uint32_t PicturesShown() const override { return engine_.statistics_.shown.load(); }

   private:
    PlaybackEngine& engine_;
  };

  // What the loading thread asks of the engine as a pass ends: its pause, and
  // how far the display thread has come.
  class EngineLoadingHost final : public LoadingThreadHost {
   public:
    explicit EngineLoadingHost(PlaybackEngine& engine) : engine_(engine) {}
    void PauseIfStill(PlayMode mode) override { engine_.PauseIfStill(mode); }
    bool DisplayRunning() const override { return engine_.displayRunning_.load() != 0; }
    bool HandedPicturesShown() const override;
    bool HeldPicturesShown() const override { return engine_.heldPictures_.Empty(); }

   private:
    PlaybackEngine& engine_;
  };

  EnginePanel& panel_;
  FrameRenderer& renderer_;
  EngineIndexHooks hooks_;
  MillisecondClock& clock_;
  SleepFunction sleep_;

  PlaybackState state_;
  PlaybackSettings settings_;
  FileIO reader_;
  FramePipeline pipeline_;
  PicturePacer pacer_;
  BlockStreamPacer blockPacer_;
  DisplayStatistics statistics_;

  std::atomic<int32_t> displayRunning_{0};
  std::shared_ptr<Event> displayEvent_;
  PaneFill paneFill_{state_};  // display thread
  // The record the display thread took last: its file (-1: none yet) and offset.
  int32_t takenFile_ = -1;
  uint32_t takenOffset_ = 0;

  // Made at the display thread's start, before a mode is set; the display
  // thread uses it, the loading thread asks it only whether it is Empty as a
  // pass ends.
  std::unique_ptr<PictureDecodePool> decodePool_;
  SoundHeldPictures heldPictures_;  // display thread (Empty: any thread)
  bool blockDrawn_ = false;  // display thread: a picture of the block being shown was drawn

  // Last, so that their threads are joined before anything they use is
  // destroyed; the display thread asks the loading thread for the sound output.
  EngineOpeningHost openingHost_{*this};
  RecordingOpening opening_;
  EngineLoadingHost loadingHost_{*this};
  LoadingThread loading_;
  Thread displayThread_;
};

}  // namespace varnel
