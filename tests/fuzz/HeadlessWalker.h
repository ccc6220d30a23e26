#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "platform/Event.h"
#include "playback/BlockStreamLoader.h"
#include "playback/EngineParts.h"
#include "playback/FramePipeline.h"
#include "playback/MillisecondClock.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"
#include "playback/RecordLoader.h"
#include "playback/RecordingEnginePanel.h"

namespace varnel {

// The loading thread's walkers driven on the calling thread, with the display
// side played by releasing every slot after each pass. Opens recordings the
// way the engine does, without its threads or its waits, so that one walk over
// a small file takes well under a millisecond.
class HeadlessWalker {
 public:
  HeadlessWalker();
  HeadlessWalker(const HeadlessWalker&) = delete;
  HeadlessWalker& operator=(const HeadlessWalker&) = delete;

  bool OpenRecorderBackup(const std::string& path);
  bool OpenBlockStream(const std::string& path);
  // Passes of mode until one that would pause the engine, at most maxPasses;
  // the result of the last pass.
  int Play(PlayMode mode, int maxPasses);
  void RequestSliderSeek(double fraction);

  PlaybackSettings& Settings() { return settings_; }
  PlaybackState& State() { return state_; }
  uint32_t Handed() const { return handed_; }

 private:
  int OnePass(int direction);
  void ReleaseSlots();

  PlaybackState state_;
  PlaybackSettings settings_;
  FileIO reader_;
  FramePipeline pipeline_;
  ManualMillisecondClock clock_;
  PicturePacer pacer_{clock_};
  RecordingEnginePanel panel_;
  IndexHooks hooks_;
  std::atomic<int32_t> running_{1};
  std::shared_ptr<Event> displayEvent_ = OpenNamedEvent("");
  EngineParts parts_;
  RecordLoader records_{parts_};
  BlockStreamLoader blocks_{parts_};
  bool blockStream_ = false;
  uint32_t handed_ = 0;
};

}  // namespace varnel
