/*
 * Turns a typed time into a slider fraction and a number of pictures to pass over. The text is
 * parsed before the backup is opened and indexed, a bare time of day then takes the date of the
 * recording's start, and a time index finds the record. Where the slider cannot land exactly on
 * that record, a second walk counts the selected cameras' pictures in between. Each failure prints
 * one line and returns early with the status set.
 */
#include "app/AtOption.h"

#include <cstdio>

#include "app/ToolInput.h"
#include "backup/BackupSetIndex.h"
#include "backup/EngineState.h"
#include "backup/RecordSeek.h"
#include "backup/SetRecordWalk.h"
#include "backup/TimeIndex.h"
#include "records/RecTimeText.h"

namespace varnel {
namespace {

// Pictures of the selected cameras from where the seek lands to the target.
class PicturesBefore : public SetRecordVisitor {
 public:
  PicturesBefore(uint32_t target, ChannelMask cameras) : target_(target), cameras_(cameras) {}
  bool OnRecord(const SetRecord& record) override {
    // The record at the target offset is refused before the count, so the picture looked for is
    // not counted itself.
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
  // %n stores how many characters were read; comparing it with the size refuses trailing text, as
  // in "12:00:00x", where used is 8 and the size 9.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) == 6 &&
      used == static_cast<int>(text.size())) {
    if (y < 1996 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  } else if (used = 0, std::sscanf(text.c_str(), "%2u:%2u:%2u%n", &h, &mi, &s, &used) == 3 &&
                           used == static_cast<int>(text.size())) {
    // The failed first scan may have filled y: "12:30:00" leaves 12 there before it stops at the
    // colon.
    y = mo = d = 0;
  } else {
    return std::nullopt;
  }
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return RecTime{static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d),
                 static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s), 0};
}

AtTarget ResolveAt(const char* command, const std::string& path, const std::string& text, ChannelMask cameras) {
  AtTarget out;
  std::optional<RecTime> wanted = ParseAtTime(text);
  if (!wanted) {
    std::fprintf(stderr, "varnel-tool %s: bad time '%s' (YYYY-MM-DD hh:mm:ss)\n", command, text.c_str());
    out.status = kUsageStatus;
    return out;
  }
  EngineState engine;
  IndexHooks hooks;
  if (ClassifyBackupFile(path) != kRecorderBackup) {
    std::fprintf(stderr, "varnel-tool %s: --at needs a recorder backup\n", command);
    out.status = kUsageStatus;
    return out;
  }
  if (!OpenBackupSet(path, engine, hooks) || !SetRecordingTimes(engine)) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be indexed\n", command, path.c_str());
    out.status = kUnusableStatus;
    return out;
  }
  // A typed date starts at 1996, so year 0 can only mean a time of day alone.
  if (wanted->year == 0) {
    wanted->year = engine.startTime.year;
    wanted->month = engine.startTime.month;
    wanted->day = engine.startTime.day;
  }
  const TimeIndex index = TimeIndex::Build(engine.set, engine.cameraCount);
  const TimeLookup found = index.Find(*wanted);
  if (found.place != TimePlace::Inside) {
    std::fprintf(stderr, "varnel-tool %s: %s is %s the recording (%s to %s)\n", command,
                 FormatRecTime(*wanted).c_str(),
                 found.place == TimePlace::Before ? "before" : found.place == TimePlace::After ? "after" : "outside",
                 FormatRecTime(engine.startTime).c_str(), FormatRecTime(engine.endTime).c_str());
    out.status = kUsageStatus;
    return out;
  }
  const RecordFraction seek = SliderFractionForRecord(engine.set, found.file, found.offset);
  out.fraction = seek.fraction;
  out.time = found.time;
  if (!seek.exact) {
    PicturesBefore walk(found.offset, cameras);
    // Starts in the file of the found record, at the offset where the seek lands.
    WalkSetRecords(engine.set, engine.cameraCount, walk, found.file, seek.landsAt);
    out.picturesBefore = walk.count;
  }
  return out;
}

}  // namespace varnel
