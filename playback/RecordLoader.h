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

  // Shown: found (the reader stands after its header); End of the set; Error.
  PassResult FindNextRecord();
  // Shown: found; Error at the beginning of the data or on a failure.
  PassResult FindPreviousRecord();
  // Shown: loaded (and handed over when deliver); Nothing: stopping; Error.
  PassResult LoadFrame(bool deliver);
  // The current record read into a free slot (index), its picture's byte
  // order not yet restored; results as LoadFrame's.
  PassResult FillFrameSlot(int& index);
  // One pass in direction d (1 forward, 2 backward, 3 first, 4 last).
  PassResult PlayRecorderBackup(int direction);
  // The seek prologue shared by the walkers; false when the seek failed.
  bool PerformSeek();

 private:
  // The jump prologue; backward jumps move towards the start. false on failure.
  bool PerformSkip(bool backward);
  void Found(const FrameHeader& header, uint32_t offset);
  // What a walker does with the valid header just read at offset (the reader
  // after it): show it, pass it over, or fail reading its first payload
  // bytes. The audio controls and the payload form are noted on the way.
  enum class Verdict { Show, PassOver, ReadFailed };
  Verdict Judge(const FrameHeader& header, FrameKind kind, ChannelMask mask);
  // Steps over the record whose header was just read.
  void SkipRecordBody(const FrameHeader& header);
  void ThumbToEnd(bool right);
  int CameraCount() const;

  EngineParts& p_;
};

}  // namespace varnel
