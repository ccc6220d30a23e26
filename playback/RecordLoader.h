#pragma once
#include <cstdint>

#include "playback/EngineParts.h"
#include "playback/PassResult.h"

namespace varnel {

// The walkers of recorder backups: they find the records of the selected
// cameras forward and backward from the reader's position, perform the seeks
// and jumps the other threads request, and load records into frame slots.
// Loading thread only.
class RecordLoader {
 public:
  explicit RecordLoader(EngineParts& parts) : p_(parts) {}

  // 0 found (the reader stands after its header), 3 end of the set, 4 error.
  int FindNextRecord();
  // 0 found, 4 beginning of the data or error.
  int FindPreviousRecord();
  // 0 loaded (and handed over when deliver), 1 stopping, 4 read error.
  int LoadFrame(bool deliver);
  // The current record read into a free slot (index), its picture's byte
  // order not yet restored; results as LoadFrame's.
  int FillFrameSlot(int& index);
  // One pass in direction d (1 forward, 2 backward, 3 first, 4 last).
  int PlayRecorderBackup(int direction);
  // The seek prologue shared by the walkers; false when the seek failed.
  bool PerformSeek();

 private:
  // The jump prologue; backward jumps move towards the start. false on failure.
  bool PerformSkip(bool backward);
  void Found(const FrameHeader& header, uint32_t offset);
  // Steps over the record whose header was just read.
  void SkipRecordBody(const FrameHeader& header);
  void ThumbToEnd(bool right);
  int CameraCount() const;

  EngineParts& p_;
};

}  // namespace varnel
