#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Thread.h"
#include "playback/PlayMode.h"
#include "records/RecordRules.h"

namespace varnel {

class PlaybackEngine;

// One record handed to the display during a walk.
struct WalkedRecord {
  int fileIndex = 0;
  uint32_t offset = 0;  // of the record's header (block-stream: of the "RVDE" header)
  int32_t size = 0;     // bytes in the frame slot
  uint8_t header[512] = {};
};

struct WalkOptions {
  // Played one after the other, each until the pass that pauses the engine.
  std::vector<PlayMode> modes{PlayMode::Play};
  bool haveCameras = false;
  ChannelMask cameras = 0;  // default: all cameras of the recording
  double fraction = -1;     // a slider seek before the first mode when 0..1
  long limit = 0;           // stop after this many records (0 = no limit)
  std::chrono::seconds passTimeout{600};
  std::function<void(const WalkedRecord&)> onRecord;  // on the loading thread
  // Paced by the engine's clock (a test clock, or real time) instead of
  // taking every slot at once.
  bool paced = false;
  // Settings that the opening resets (audio, speed...), made once it is done.
  std::function<void(PlaybackEngine&)> afterOpening;
  // After the opening's first picture, before the modes (caller's thread).
  std::function<void()> onOpened;
  // Asked at each hand-over (loading thread): true ends the walk as the limit does.
  std::function<bool()> enough;
  // The caller's waits, in steps of 1 ms; a window layer's keeps handling
  // sent messages. Default: plain waits.
  SleepFunction sleep;
};

struct WalkOutcome {
  int kind = 0;  // ClassifyBackupFile's answer
  bool opened = false;
  bool timedOut = false;
  bool limitReached = false;
  std::vector<int> passResults;  // of the passes that ended each mode
  std::vector<WalkedRecord> records;
};

class PlaybackEngine;

// Opens a recording as the file dialog does (the opening shows the first
// picture), then plays the modes with the real loading thread and a display
// side that takes every slot at once, without pacing or decoding.
WalkOutcome WalkRecording(const std::string& path, const WalkOptions& options);
// The same walk in an engine of the caller's (its renderer and clock; the
// caller's thread is the engine's user-interface thread): the engine's
// threads are stopped and its observer cleared at the end.
WalkOutcome WalkRecording(PlaybackEngine& engine, const std::string& path, const WalkOptions& options);

}  // namespace varnel
