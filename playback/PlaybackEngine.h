#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "display/FrameRenderer.h"
#include "platform/OpticalDrives.h"
#include "platform/Result.h"
#include "platform/Thread.h"
#include "platform/ThreadSafety.h"
#include "playback/BlockStreamPacer.h"
#include "playback/DisplayStatistics.h"
#include "playback/DisplayThread.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "playback/LoadObserver.h"
#include "playback/LoadingThread.h"
#include "playback/MillisecondClock.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/RecordingOpening.h"

namespace varnel {

// The playback engine of the player view: the play mode, composed with the
// loading thread "Data Load" that walks the records (LoadingThread), the
// display thread "Data Display" that paces and renders them (DisplayThread)
// and the opening of recordings (RecordingOpening).
//
// Threads: SetPlayMode may be called on the user-interface and the loading
// thread; Statistics on any; everything else here belongs to the
// user-interface thread.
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
  const DisplayStatistics& Statistics() const { return display_.Statistics(); }
  // Loading-thread observer; set while the threads are stopped.
  void SetLoadObserver(LoadObserver* observer) { loading_.SetObserver(observer); }
  // The output the audio pass plays on (the first of the player's four), or
  // none; set while the threads are stopped. Without one, Play with audio on
  // walks as without sound.
  void SetAudioOutput(CAudioCodec* output) {
    loading_.SetAudioOutput(output);
    display_.SetAudioOutput(output);
  }

 private:
  // What follows a change of mode from old: the panel, the loading thread's wake, the sound controls.
  void ModeChanged(PlayMode old, PlayMode mode);
  // The file button as the current mode wants it.
  void ShowModeOnPanel();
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
    uint32_t PicturesShown() const override { return engine_.display_.Statistics().shown.load(); }

   private:
    PlaybackEngine& engine_;
  };

  // What the loading thread asks of the engine as a pass ends: its pause, and
  // how far the display thread has come.
  class EngineLoadingHost final : public LoadingThreadHost {
   public:
    explicit EngineLoadingHost(PlaybackEngine& engine) : engine_(engine) {}
    void PauseIfStill(PlayMode mode) override { engine_.PauseIfStill(mode); }
    bool DisplayRunning() const override { return engine_.display_.Running(); }
    bool HandedPicturesShown() const override { return engine_.display_.HandedPicturesShown(); }
    bool HeldPicturesShown() const override { return engine_.display_.HeldPicturesShown(); }

   private:
    PlaybackEngine& engine_;
  };

  EnginePanel& panel_;
  // Orders what the mode's changes tell the panel, so that the last word
  // follows the last mode. Calls to the panel under it never block on
  // another thread.
  Mutex panelStateMutex_;
  EngineIndexHooks hooks_;
  SleepFunction sleep_;

  PlaybackState state_;
  PlaybackSettings settings_;
  FileIO reader_;
  FramePipeline pipeline_;
  PicturePacer pacer_;
  BlockStreamPacer blockPacer_;
  // Last, so that their threads are joined before anything they use is
  // destroyed; the loading thread hands over to the display thread and asks
  // it how far it has come, so it is the one joined first.
  EngineOpeningHost openingHost_{*this};
  RecordingOpening opening_;
  DisplayThread display_;
  EngineLoadingHost loadingHost_{*this};
  LoadingThread loading_;
};

}  // namespace varnel
