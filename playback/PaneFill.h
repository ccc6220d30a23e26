#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "backup/FileIO.h"
#include "playback/PlaybackState.h"
#include "records/RecordRules.h"

namespace varnel {

// The pictures of panes that the walk has not reached: the walkers pass over
// the records of cameras not shown, so after a seek, the first or last
// position or a change of the cameras shown, the other panes would stay
// empty until each camera's next record comes by (seconds for a camera that
// records seldom). The fill finds, for each camera asked for, its nearest
// record before a place; from a file's first record on, where nothing comes
// before, its first record after. It looks at a bounded number of records
// and stays in the place's file.
//
// Display thread: it reads with a reader of its own, so that it needs
// neither the loading thread nor a frame slot, and works while a paced
// picture waits for its time. It reads the set's file list, which only an
// opening writes, while both engine threads are stopped.
class PaneFill {
 public:
  // A record found, its picture's byte order restored: size bytes at record.
  using Show = std::function<void(const uint8_t* record, int32_t size)>;

  explicit PaneFill(const PlaybackState& state) : state_(state) {}

  // The place: the record at offset of the set's file fileIndex, itself a
  // candidate when inclusive. Shows one record for each camera of wanted it
  // finds, nearest first; stops early once running is 0.
  void Fill(int fileIndex, uint32_t offset, bool inclusive, ChannelMask wanted, const std::atomic<int32_t>& running,
            const Show& show);

 private:
  // Backward from the place; true when it reached the file's first record.
  bool FillBackward(uint32_t offset, bool inclusive, ChannelMask& wanted);
  void FillForward(uint32_t offset, ChannelMask& wanted);
  // The header at offset, into block.
  bool ReadHeader(uint32_t offset, uint8_t (&block)[kBlockSize]);
  bool IsRecord(uint32_t offset, const FrameHeader& header) const;
  // The record at offset shown when it carries a wanted camera and the
  // walkers would show its picture; its cameras are then wanted no more.
  void Offer(uint32_t offset, const FrameHeader& header, const uint8_t (&block)[kBlockSize], ChannelMask& wanted);

  const PlaybackState& state_;
  FileIO reader_;
  std::vector<uint8_t> record_;
  uint32_t first_ = 0, last_ = 0;  // the file's first and last record
  const std::atomic<int32_t>* running_ = nullptr;
  const Show* show_ = nullptr;
};

}  // namespace varnel
