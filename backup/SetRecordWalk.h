#pragma once
#include <atomic>
#include <cstdint>

#include "backup/BackupSet.h"
#include "records/FrameHeader.h"

namespace varnel {

// One valid record met by the walk.
struct SetRecord {
  int file = 0;
  uint32_t offset = 0;
  FrameHeader header{};
  bool picture = false;  // a record the picture walkers would show (any camera)
};

// What the walk tells; every call on the walking thread. OnRecord returns
// false to end the walk.
class SetRecordVisitor {
 public:
  virtual ~SetRecordVisitor() = default;
  virtual bool OnRecord(const SetRecord& record) = 0;
  // A run of blocks passed over because no valid record starts there.
  virtual void OnDamaged(int /*file*/, uint32_t /*offset*/, uint32_t /*bytes*/) {}
  // A file of the recording's name that is not in the set (told first).
  virtual void OnLeftOut(const LeftOutFile& /*file*/) {}
  // A record after the file's last one that runs past the end of the file
  // (a copy cut short): its length and the bytes of it the file holds.
  virtual void OnCutShort(int /*file*/, uint32_t /*offset*/, uint32_t /*bytes*/, uint32_t /*held*/) {}
};

// Walks the records of a set forward from file `fromFile` at `fromOffset`
// (0: the file's first record) to the end of its last file, with a reader of
// its own in direct mode: one header read per record (and the first four
// payload bytes of one that may be a picture), so a large set costs its
// record count rather than its bytes. Uses the records layer's rules for
// validity, length and pass-over, as the loading thread does. Tells the
// files left out of the set first, and after each file's last record the
// record cut short by the file's end, if any. Ends early when
// stop turns true. false when a file could not be opened or read.
bool WalkSetRecords(const BackupSet& set, int cameraCount, SetRecordVisitor& visitor, int fromFile = 0,
                    uint32_t fromOffset = 0, const std::atomic<bool>* stop = nullptr);

}  // namespace varnel
