#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "platform/OpticalDrives.h"
#include "platform/Result.h"
#include "platform/StopFlag.h"
#include "platform/Thread.h"
#include "playback/BlockStreamPacer.h"
#include "playback/EnginePanel.h"
#include "playback/FramePipeline.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"

namespace varnel {

// What an opening asks of the engine: its mode, its two threads and how many
// pictures have been shown. User-interface thread.
class OpeningHost {
 public:
  virtual ~OpeningHost() = default;
  virtual void SetPlayMode(PlayMode mode) = 0;
  // The loading thread, then the display thread.
  virtual void StartThreads() = 0;
  virtual void StopThreads() = 0;
  virtual uint32_t PicturesShown() const = 0;
};

// Opening a recording into the engine: from the file dialog, by the
// automatic search of the optical drives, or by a program that plays a path.
// User-interface thread only; the engine's threads are stopped first and
// started again on the new recording. The operations are PlaybackEngine's,
// which says what they do.
class RecordingOpening {
 public:
  // sleep serves the pauses of opening.
  RecordingOpening(PlaybackState& state, PlaybackSettings& settings, FileIO& reader, FramePipeline& pipeline,
                   PicturePacer& pacer, BlockStreamPacer& blockPacer, EnginePanel& panel, IndexHooks& hooks,
                   SleepFunction sleep, OpeningHost& host)
      : state_(state),
        settings_(settings),
        reader_(reader),
        pipeline_(pipeline),
        pacer_(pacer),
        blockPacer_(blockPacer),
        panel_(panel),
        hooks_(hooks),
        sleep_(std::move(sleep)),
        host_(host) {}

  void OpenAndPlay(const std::string& path);
  bool OpenRecorderBackup(const std::string& path, PlayMode firstMode, const StopFlag& stop, Error* failure);
  bool OpenBlockStreamRecording(const std::string& path, int kind, const StopFlag& stop, Error* failure);
  void AutoSearch(int32_t enabled, const OpticalDrives& drives);

 private:
  // The part of opening shared by both kinds once the file is indexed.
  void PrepareOpening();
  // An opening pauses what plays (so the indicators follow) and stops both threads.
  void StopThreadsForOpening();
  // Both threads started on the opened recording, in firstMode, until its first picture.
  void StartFirstPass(PlayMode firstMode);

  PlaybackState& state_;
  PlaybackSettings& settings_;
  FileIO& reader_;
  FramePipeline& pipeline_;
  PicturePacer& pacer_;
  BlockStreamPacer& blockPacer_;
  EnginePanel& panel_;
  IndexHooks& hooks_;
  SleepFunction sleep_;
  OpeningHost& host_;
};

}  // namespace varnel
