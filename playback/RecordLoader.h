#pragma once
#include <cstdint>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "playback/EnginePanel.h"
#include "playback/LoadHandOver.h"
#include "playback/PassResult.h"
#include "playback/PicturePacer.h"
#include "playback/PlaybackState.h"

namespace varnel {

// The walkers of recorder backups: they find the records of the selected
// cameras forward and backward from the reader's position, perform the seeks
// and jumps the other threads request, and load records into frame slots.
// Loading thread only.
class RecordLoader {
 public:
  // state: the index and the walk's place in it, with the other threads'
  // requests; hooks: told of each file the walk moves to; pacer: its clock
  // restarts at a seek; settings: the camera selection.
  RecordLoader(PlaybackState& state, FileIO& reader, LoadHandOver& handOver, WalkerPanel& panel, IndexHooks& hooks,
               PicturePacer& pacer, const PlaybackSettings& settings)
      : state_(state),
        reader_(reader),
        handOver_(handOver),
        panel_(panel),
        hooks_(hooks),
        pacer_(pacer),
        settings_(settings) {}

  // Shown: found (the reader stands after its header); End of the set; Error.
  PassResult FindNextRecord();
  // Shown: found; Error at the beginning of the data or on a failure.
  PassResult FindPreviousRecord();
  // Shown: loaded and handed over; Nothing: stopping; Error.
  PassResult LoadFrame();
  // The current record read into a free slot (index), its picture's byte
  // order not yet restored; results as LoadFrame's.
  PassResult FillFrameSlot(int& index);
  PassResult PlayRecorderBackup(WalkDirection direction);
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
  // First or last: the walk from the first or last record of the set.
  PassResult PlayFromFirst();
  PassResult PlayFromLast();

  PlaybackState& state_;
  FileIO& reader_;
  LoadHandOver& handOver_;
  WalkerPanel& panel_;
  IndexHooks& hooks_;
  PicturePacer& pacer_;
  const PlaybackSettings& settings_;
};

}  // namespace varnel
