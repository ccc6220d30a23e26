/*
 * Turns a time typed by the user into a slider fraction that a command can seek to. ResolveAt
 * parses the text, then takes one of two ways: a block stream is walked until a block is late
 * enough, while other input is looked up in a time index built from its set. Both first put a time
 * without a date on a day of the recording. Failures print one line through Outside or directly,
 * and travel back in the target's status.
 */
#include "app/AtOption.h"

#include <cstdio>

#include "app/ToolInput.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/EngineState.h"
#include "backup/GoToTime.h"
#include "backup/RecordSeek.h"
#include "playback/PlaybackEngine.h"
#include "player/WalkSession.h"
#include "records/RecTimeText.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {
namespace {

AtTarget Outside(const char* command, const RecTime& wanted, TimePlace place, const EngineState& engine) {
  std::fprintf(stderr, "varnel-tool %s: %s is %s the recording (%s to %s)\n", command, FormatRecTime(wanted).c_str(),
               place == TimePlace::Before  ? "before"
               : place == TimePlace::After ? "after"
                                           : "outside",
               FormatRecTime(engine.startTime).c_str(), FormatRecTime(engine.endTime).c_str());
  AtTarget out;
  out.status = kUsageStatus;
  return out;
}

// The first block at or after the time that the command's engine will hand
// over, found by the engine's own walk of the stream, and the slider
// fraction whose seek starts the block search right on it.
AtTarget ResolveInBlockStream(const char* command, const std::string& path, const EngineState& engine, RecTime wanted,
                              int singleCamera) {
  AtTarget out;
  // The date has to be filled in first: without it the value would lie before any recording's
  // start, and both range checks would judge the wrong time.
  wanted = OnRecordingDay(wanted, engine.startTime, engine.endTime);
  const int64_t target = TimeValue(wanted);
  if (target < TimeValue(engine.startTime)) return Outside(command, wanted, TimePlace::Before, engine);
  if (target > TimeValue(engine.endTime)) return Outside(command, wanted, TimePlace::After, engine);
  bool found = false;
  uint32_t offset = 0;
  WalkOptions walk;
  // The walk must show the same channels as the command will, since a block the command passes
  // over is no use as its target.
  walk.afterOpening = [singleCamera](PlaybackEngine& e) {
    e.Settings().singleDivision.store(singleCamera >= 0);
    e.Settings().currentCamera.store(singleCamera >= 0 ? singleCamera : 0);
  };
  walk.onRecord = [&](const WalkedRecord& record) {
    const RecTime t = RecTimeOf(RvdeBlockHeader::FromBytes(record.header));
    // The first match is kept: records that still arrive after it must not move offset or time.
    if (found || TimeValue(t) < target) return;
    found = true;
    offset = record.offset;
    out.time = t;
  };
  walk.enough = [&] { return found; };
  const WalkOutcome outcome = WalkRecording(path, walk);
  if (!outcome.opened || outcome.timedOut) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be walked\n", command, path.c_str());
    out.status = kUnusableStatus;
    return out;
  }
  // A time within the range can still have no block after it, for example when the chosen channel
  // ends before the recording does; that counts as after the end.
  if (!found) return Outside(command, wanted, TimePlace::After, engine);
  out.fraction = BlockStreamFractionForBlock(engine.currentLength, offset);
  return out;
}

}  // namespace

AtTarget ResolveAt(const char* command, const ToolInput& input, const std::string& text, ChannelMask cameras,
                   int singleCamera) {
  AtTarget out;
  std::optional<RecTime> wanted = ParseAtTime(text);
  if (!wanted) {
    std::fprintf(stderr, "varnel-tool %s: bad time '%s' (YYYY-MM-DD hh:mm:ss)\n", command, text.c_str());
    out.status = kUsageStatus;
    return out;
  }
  if (!input.index) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be indexed: %s\n", command, input.path.c_str(),
                 input.indexError.text.c_str());
    out.status = kUnusableStatus;
    return out;
  }
  const EngineState& engine = *input.index;
  // Block streams leave here, before the time index is built from the set.
  if (input.kind == kBlockStreamFile) return ResolveInBlockStream(command, input.path, engine, *wanted, singleCamera);
  *wanted = OnRecordingDay(*wanted, engine.startTime, engine.endTime);
  const TimeIndex index = TimeIndex::Build(engine.set, engine.cameraCount);
  const GoToTarget found = ResolveGoTo(index, engine.set, engine.cameraCount, *wanted, cameras);
  if (found.place != TimePlace::Inside) return Outside(command, *wanted, found.place, engine);
  out.fraction = found.fraction;
  out.time = found.time;
  out.picturesBefore = found.picturesBefore;
  return out;
}

void OnRecordingDayOf(const std::string& path, std::optional<RecTime>& time) {
  // Year 0 marks a time given without a date; a dated time needs no index, so the recording is not
  // opened for it.
  if (!time || time->year != 0) return;
  EngineState engine;
  IndexHooks hooks;
  const int kind = ClassifyBackupFile(path);
  // The times are set only once the set has opened, as && stops at the first failure; any failure
  // leaves the caller's time as it was.
  const bool indexed = kind == kBlockStreamFile  ? ScanBlockStreamFile(path, engine).Ok()
                       : kind == kRecorderBackup ? OpenBackupSet(path, engine, hooks) && SetRecordingTimes(engine)
                                                 : false;
  if (indexed) time = OnRecordingDay(*time, engine.startTime, engine.endTime);
}

}  // namespace varnel
