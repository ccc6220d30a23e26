/*
 * Turns breaks in the stamped time of a walk's pictures into notes. A picture is held against up
 * to three references: the set's last picture when a new part starts, the last picture of its own
 * camera, and an anchor from which field-counter time is summed. Nothing here resets that state,
 * so each walk needs a finder of its own. DescribeAnomaly puts a finished note into words.
 */
#include "backup/RecordAnomalies.h"

#include <cstdlib>

#include "records/RecTimeText.h"
#include "records/RecordRules.h"

namespace varnel {

std::string DescribeAnomaly(const Anomaly& a) {
  if (a.kind == AnomalyKind::NotOpened)
    return std::string(AnomalyKindName(a.kind)) + ": " + a.path + " (" + a.reason + ")";
  std::string line = std::string(AnomalyKindName(a.kind)) + ": file " + std::to_string(a.file) + ", offset " +
                     std::to_string(a.offset);
  if (a.kind == AnomalyKind::Damaged) return line + ", " + std::to_string(a.bytes) + " bytes";
  if (a.kind == AnomalyKind::CutShort)
    return line + ", " + std::to_string(a.held) + " of the record's " + std::to_string(a.bytes) + " bytes";
  // Cameras are stored from 0 and shown from 1; the -1 of a note without a camera prints nothing.
  if (a.camera >= 0) line += ", camera " + std::to_string(a.camera + 1);
  return line + ", " + FormatRecTime(a.before) + " then " + FormatRecTime(a.at) + " (" + std::to_string(a.deltaMs) +
         " ms)";
}

const char* AnomalyKindName(AnomalyKind kind) {
  switch (kind) {
    case AnomalyKind::ClockBack: return "clockBack";
    case AnomalyKind::PartJump: return "partJump";
    case AnomalyKind::FieldCounter: return "fieldCounter";
    case AnomalyKind::Damaged: return "damaged";
    case AnomalyKind::NotOpened: return "notOpened";
    case AnomalyKind::CutShort: return "cutShort";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

bool AnomalyFinder::OnRecord(const SetRecord& record) {
  // Other records leave the clocks and the counter as they were, so a picture is compared with the
  // picture before it, whatever lies between.
  if (!record.picture) return true;
  const FrameHeader& h = record.header;
  const RecTime time = RecTimeOf(h);
  const int64_t value = CalendarSeconds(time);
  const auto note = [&](AnomalyKind kind, const RecTime& before, int64_t deltaMs, int camera = -1) {
    Anomaly a;
    a.kind = kind;
    a.file = record.file;
    a.offset = record.offset;
    a.camera = camera;
    a.before = before;
    a.at = time;
    a.deltaMs = deltaMs;
    found_.push_back(a);
  };

  for (; openDamage_ > 0; --openDamage_) found_[found_.size() - openDamage_].at = time;
  const bool newPart = record.file != file_;
  if (newPart && havePicture_) {
    // Parts follow each other within the stamps' second.
    const int64_t step = value - CalendarSeconds(lastTime_);
    // A part that starts in the same second or the next one follows on; one stamped two seconds
    // later is noted with 2000 ms, one stamped earlier with a negative step.
    if (step < 0 || step > 1) note(AnomalyKind::PartJump, lastTime_, step * 1000);
  }
  // Guards the 32 entries of cameras_; a picture with a higher camera number skips this check but
  // still takes part in the others.
  if (h.camera < 32) {
    CameraClock& clock = cameras_[h.camera];
    if (clock.seen && IsEarlier(time, clock.last))
      note(AnomalyKind::ClockBack, clock.last, (value - CalendarSeconds(clock.last)) * 1000,
           static_cast<int>(h.camera));
    clock.seen = true;
    clock.last = time;
  }
  // Counting starts afresh at a part's first picture, so counters of two different parts are never
  // subtracted from each other.
  if (newPart || !havePicture_) {
    anchorValue_ = value;
    countedMs_ = 0;
  } else {
    // Adds the step from the previous picture of any camera, so lastCounter_ must still hold that
    // picture's counter here.
    countedMs_ += FrameDurationMs(lastCounter_, h.fieldCounter, h.ntscMarker);
    const int64_t stampedMs = (value - anchorValue_) * 1000;
    const int64_t delta = stampedMs - countedMs_;
    // The limit is 2000 ms either way and is itself allowed: 5 s by the stamps against 2900 ms
    // counted gives 2100 and is noted, against 3000 ms it is not.
    if (std::llabs(delta) > 1000 + kFieldToleranceMs) {
      note(AnomalyKind::FieldCounter, lastTime_, delta);
      anchorValue_ = value;  // one warning per disagreement, not one per picture after it
      countedMs_ = 0;
    }
  }
  file_ = record.file;
  havePicture_ = true;
  lastTime_ = time;
  lastCounter_ = h.fieldCounter;
  return true;
}

void AnomalyFinder::OnDamaged(int file, uint32_t offset, uint32_t bytes) {
  Anomaly a;
  a.kind = AnomalyKind::Damaged;
  a.file = file;
  a.offset = offset;
  a.bytes = bytes;
  if (havePicture_) a.before = lastTime_;
  found_.push_back(a);
  ++openDamage_;
}

void AnomalyFinder::OnLeftOut(const LeftOutFile& file) {
  Anomaly a;
  a.kind = AnomalyKind::NotOpened;
  a.file = -1;
  a.path = file.path;
  a.reason = file.reason;
  found_.push_back(a);
}

void AnomalyFinder::OnCutShort(int file, uint32_t offset, uint32_t bytes, uint32_t held) {
  Anomaly a;
  a.kind = AnomalyKind::CutShort;
  a.file = file;
  a.offset = offset;
  a.bytes = bytes;
  a.held = held;
  found_.push_back(a);
}

}  // namespace varnel
