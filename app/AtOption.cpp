#include "app/AtOption.h"

#include <cstdio>

#include "app/ToolInput.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/EngineState.h"
#include "backup/RecordSeek.h"
#include "backup/SetRecordWalk.h"
#include "backup/TimeIndex.h"
#include "player/WalkSession.h"
#include "playback/PlaybackEngine.h"
#include "records/RecTimeText.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {
namespace {

// Pictures of the selected cameras from where the seek lands to the target.
class PicturesBefore : public SetRecordVisitor {
 public:
  PicturesBefore(uint32_t target, ChannelMask cameras) : target_(target), cameras_(cameras) {}
  bool OnRecord(const SetRecord& record) override {
    if (record.offset >= target_) return false;
    if (record.picture && BelongsToSelection(record.header, cameras_)) ++count;
    return true;
  }
  long count = 0;

 private:
  uint32_t target_;
  ChannelMask cameras_;
};

}  // namespace

std::optional<RecTime> ParseAtTime(const std::string& text) {
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) == 6 &&
      used == static_cast<int>(text.size())) {
    if (y < 1996 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  } else if (used = 0, std::sscanf(text.c_str(), "%2u:%2u:%2u%n", &h, &mi, &s, &used) == 3 &&
                           used == static_cast<int>(text.size())) {
    y = mo = d = 0;
  } else {
    return std::nullopt;
  }
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return RecTime{static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d),
                 static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s), 0};
}

namespace {

AtTarget Outside(const char* command, const RecTime& wanted, TimePlace place, const EngineState& engine) {
  std::fprintf(stderr, "varnel-tool %s: %s is %s the recording (%s to %s)\n", command, FormatRecTime(wanted).c_str(),
               place == TimePlace::Before ? "before" : place == TimePlace::After ? "after" : "outside",
               FormatRecTime(engine.startTime).c_str(), FormatRecTime(engine.endTime).c_str());
  AtTarget out;
  out.status = kUsageStatus;
  return out;
}

void OnTheFirstDay(RecTime& wanted, const RecTime& start) {
  if (wanted.year != 0) return;
  wanted.year = start.year;
  wanted.month = start.month;
  wanted.day = start.day;
}

// The first block at or after the time that the command's engine will hand
// over, found by the engine's own walk of the stream, and the slider
// fraction whose seek starts the block search right on it.
AtTarget ResolveInBlockStream(const char* command, const std::string& path, RecTime wanted, int singleCamera) {
  AtTarget out;
  EngineState engine;
  if (!ScanBlockStreamFile(path, engine)) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be indexed\n", command, path.c_str());
    out.status = kUnusableStatus;
    return out;
  }
  OnTheFirstDay(wanted, engine.startTime);
  const int64_t target = TimeValue(wanted);
  if (target < TimeValue(engine.startTime)) return Outside(command, wanted, TimePlace::Before, engine);
  if (target > TimeValue(engine.endTime)) return Outside(command, wanted, TimePlace::After, engine);
  bool found = false;
  uint32_t offset = 0;
  WalkOptions walk;
  walk.afterOpening = [singleCamera](PlaybackEngine& e) {
    e.Settings().singleDivision.store(singleCamera >= 0);
    e.Settings().currentCamera.store(singleCamera >= 0 ? singleCamera : 0);
  };
  walk.onRecord = [&](const WalkedRecord& record) {
    const RecTime t = RecTimeOf(RvdeBlockHeader::FromBytes(record.header));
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
  if (!found) return Outside(command, wanted, TimePlace::After, engine);
  out.fraction = BlockStreamFractionForBlock(engine.currentLength, offset);
  return out;
}

}  // namespace

AtTarget ResolveAt(const char* command, const std::string& path, const std::string& text, ChannelMask cameras,
                   int singleCamera) {
  AtTarget out;
  std::optional<RecTime> wanted = ParseAtTime(text);
  if (!wanted) {
    std::fprintf(stderr, "varnel-tool %s: bad time '%s' (YYYY-MM-DD hh:mm:ss)\n", command, text.c_str());
    out.status = kUsageStatus;
    return out;
  }
  const int kind = ClassifyBackupFile(path);
  if (kind == kBlockStreamFile) return ResolveInBlockStream(command, path, *wanted, singleCamera);
  EngineState engine;
  IndexHooks hooks;
  if (kind != kRecorderBackup || !OpenBackupSet(path, engine, hooks) || !SetRecordingTimes(engine)) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be indexed\n", command, path.c_str());
    out.status = kUnusableStatus;
    return out;
  }
  OnTheFirstDay(*wanted, engine.startTime);
  const TimeIndex index = TimeIndex::Build(engine.set, engine.cameraCount);
  const TimeLookup found = index.Find(*wanted);
  if (found.place != TimePlace::Inside) return Outside(command, *wanted, found.place, engine);
  const RecordFraction seek = SliderFractionForRecord(engine.set, found.file, found.offset);
  out.fraction = seek.fraction;
  out.time = found.time;
  if (!seek.exact) {
    PicturesBefore walk(found.offset, cameras);
    WalkSetRecords(engine.set, engine.cameraCount, walk, found.file, seek.landsAt);
    out.picturesBefore = walk.count;
  }
  return out;
}

}  // namespace varnel
