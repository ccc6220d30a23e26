#include "backup/GoToTime.h"

#include <cstdio>

#include "backup/RecordSeek.h"
#include "backup/SetRecordWalk.h"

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
    if (y < 1996 || y > 2099 || mo < 1 || mo > 12 || d < 1) return std::nullopt;
    // No 31 November: the calendar's day, not the next month's first.
    if (RecTimeOfCalendarSeconds(DaysFromCivil(y, mo, d) * 86'400).day != d) return std::nullopt;
  } else if (used = 0, std::sscanf(text.c_str(), "%2u:%2u:%2u%n", &h, &mi, &s, &used) == 3 &&
                           used == static_cast<int>(text.size())) {
    y = mo = d = 0;
  } else {
    return std::nullopt;
  }
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return RecTime{
      static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d), static_cast<uint16_t>(h),
      static_cast<uint16_t>(mi), static_cast<uint16_t>(s),  0};
}

RecTime OnRecordingDay(RecTime wanted, const RecTime& recordingStart, const RecTime& recordingEnd) {
  if (wanted.year != 0) return wanted;
  wanted.year = recordingStart.year;
  wanted.month = recordingStart.month;
  wanted.day = recordingStart.day;
  // A recording that runs past midnight has this time of day on its next
  // day too, and only there when it is earlier than the start.
  const RecTime nextDay = AddSeconds(wanted, 86'400);
  if (IsEarlier(wanted, recordingStart) && !IsEarlier(recordingEnd, nextDay)) return nextDay;
  return wanted;
}

GoToTarget ResolveGoTo(const TimeIndex& index, const BackupSet& set, int cameraCount, const RecTime& wanted,
                       ChannelMask cameras) {
  GoToTarget out;
  const TimeLookup found = index.Find(wanted);
  out.place = found.place;
  if (found.place != TimePlace::Inside) return out;
  out.time = found.time;
  out.file = found.file;
  out.offset = found.offset;
  const RecordFraction seek = SliderFractionForRecord(set, found.file, found.offset);
  out.fraction = seek.fraction;
  if (!seek.exact) {
    PicturesBefore walk(found.offset, cameras);
    WalkSetRecords(set, cameraCount, walk, found.file, seek.landsAt);
    out.picturesBefore = walk.count;
  }
  return out;
}

}  // namespace varnel
