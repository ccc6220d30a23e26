#pragma once
#include <optional>
#include <string>

#include "backup/BackupSet.h"
#include "backup/TimeIndex.h"
#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

// "YYYY-MM-DD hh:mm:ss", or "hh:mm:ss" alone (year 0 until OnRecordingDay).
std::optional<RecTime> ParseAtTime(const std::string& text);
// A time given without its date lies on the recording's first day, or on the
// day after when it is earlier than the start there and the recording reaches it.
RecTime OnRecordingDay(RecTime wanted, const RecTime& recordingStart, const RecTime& recordingEnd);

// How to reach the first picture at or after a time by the slider's path: a
// slider seek to fraction, then a step forward, then picturesBefore more
// steps when the picture lies where the slider cannot address (the last
// stretch of a part).
struct GoToTarget {
  TimePlace place = TimePlace::Empty;
  double fraction = 0;
  long picturesBefore = 0;  // pictures of the selected cameras met before the one found
  RecTime time{};           // of the picture found
  int file = 0;
  uint32_t offset = 0;
};
// Any thread once the index is built; reads with readers of its own.
GoToTarget ResolveGoTo(const TimeIndex& index, const BackupSet& set, int cameraCount, const RecTime& wanted,
                       ChannelMask cameras);

}  // namespace varnel
