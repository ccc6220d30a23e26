#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "display/CAudioCodec.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "playback/AudioPass.h"
#include "playback/BlockStreamLoader.h"
#include "playback/BlockStreamPacer.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "playback/LoadHandOver.h"
#include "playback/LoadObserver.h"
#include "playback/MillisecondClock.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/RecordLoader.h"

namespace varnel {

// What the loading thread asks of the rest of the engine when a pass ends.
// Called on the loading thread.
class LoadingThreadHost {
 public:
  virtual ~LoadingThreadHost() = default;
  // A pass of mode that ends pauses the engine, as a command would, unless
  // a command has changed the mode meanwhile.
  virtual void PauseIfStill(PlayMode mode) = 0;
  virtual bool DisplayRunning() const = 0;
  // The display thread has taken every slot handed over and shown every
  // picture on the decode workers.
  virtual bool HandedPicturesShown() const = 0;
  // Every picture held for its sound is shown.
  virtual bool HeldPicturesShown() const = 0;
};

// "Data Load": walks the records in the play mode's direction with the
// walker of the recording's kind (the sound pass in Play with sound),
// performs the slider seeks, and pauses the engine at an end of the data and
// after a single step, once the display has shown what was handed over.
//
// Threads: Start, Stop, Wake, SetObserver and SetAudioOutput belong to the
// user-interface thread (the setters while the thread is stopped); AudioOutput
// to any thread.
class LoadingThread {
 public:
  // sleep serves the waits of the user-interface thread (the start, the stop
  // handshake); clock the thread's own pauses after a pass.
  LoadingThread(PlaybackState& state, const PlaybackSettings& settings, FileIO& reader, FramePipeline& pipeline,
                PicturePacer& pacer, BlockStreamPacer& blockPacer, WalkerPanel& panel, IndexHooks& hooks,
                Event& displayEvent, MillisecondClock& clock, SleepFunction sleep, LoadingThreadHost& host);
  LoadingThread(const LoadingThread&) = delete;
  LoadingThread& operator=(const LoadingThread&) = delete;

  // 1 once started, 0 when the thread could not be started.
  int Start();
  void Stop();
  bool Running() const { return running_.load() != 0; }
  // A new mode for the thread to walk in.
  void Wake() { event_->Set(); }

  void SetObserver(LoadObserver* observer) { handOver_.SetObserver(observer); }
  void SetAudioOutput(CAudioCodec* output) { audioPass_.SetOutput(output); }
  CAudioCodec* AudioOutput() const { return audioPass_.Output(); }

 private:
  uint32_t Loop();
  // The audio switch turns the read-ahead of a mapped file on and off; the
  // loading thread applies it, as the reader's only user while it runs.
  void FollowReadAhead();
  PassResult BlockStreamPass(WalkDirection direction);
  // drainFirst: the display, not the sound output, keeps the time at the end.
  PassResult RecorderPass(PlayMode mode, WalkDirection direction, bool& drainFirst);
  // Until the display has shown what was handed over (or the mode changes or a thread stops).
  void WaitForHandedPictures(PlayMode mode);
  // Until the pictures held for their sound are shown (or the mode changes or a thread stops).
  void WaitForHeldPictures(PlayMode mode);
  // The pause after a pass that ended or a single step, unless a command came meanwhile.
  void PauseAfter(PlayMode mode, PassResult result);

  PlaybackState& state_;
  const PlaybackSettings& settings_;
  FileIO& reader_;
  FramePipeline& pipeline_;
  BlockStreamPacer& blockPacer_;
  IndexHooks& hooks_;
  MillisecondClock& clock_;
  SleepFunction sleep_;
  LoadingThreadHost& host_;

  std::atomic<int32_t> running_{0};
  std::shared_ptr<Event> event_;
  LoadHandOver handOver_;
  RecordLoader recordLoader_;
  BlockStreamLoader blockLoader_;
  AudioPass audioPass_;

  // Last, so that it is joined before anything it uses is destroyed.
  Thread thread_;
};

}  // namespace varnel
