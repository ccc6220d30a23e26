#include "playback/BlockStreamLoader.h"

#include <cstring>

#include "backup/SliderPosition.h"
#include "display/BlockStreamChannels.h"
#include "playback/BlockStreamStepping.h"
#include "playback/ReaderMoves.h"
#include "records/RecordRules.h"

namespace varnel {

PassResult BlockStreamLoader::FindBlock(bool backward) {
  PlaybackState& s = state_;
  FileIO& reader = reader_;
  if (s.seekRequested.load(std::memory_order_acquire)) {
    const uint64_t target = RoundUpToBlock(s.seekTarget.load());
    if (target > UINT32_MAX || !SeekToOffset(reader, static_cast<uint32_t>(target))) return kPassError;
    s.curRecord.store(static_cast<uint32_t>(target));
    s.backwardStart = PlaybackState::kNoOffset;
    s.seekRequested.store(0);
    if (backward) {
      const PassResult sought = StartBackwardAtBlockSought();
      if (sought != kPassShown) return sought;
    }
  }
  uint8_t block[512];
  if (!backward) {
    for (;;) {
      if (!handOver_.Running()) return kPassNothing;
      // The block at the last offset is the last one to show.
      if (reader.GetPosition() > s.currentLast) return kPassEnd;
      if (!ReadExact(reader, block, sizeof block)) return kPassError;
      if (IsRvdeMagic(block)) break;
    }
  } else {
    uint32_t at = reader.GetPosition();
    if (s.backwardStart < at) at = s.backwardStart;
    for (;;) {
      if (!handOver_.Running()) return kPassNothing;
      if (at <= s.currentFirst) return kPassBeginning;
      at -= at >= 512 ? 512 : at;
      if (!SeekToOffset(reader, at) || !ReadExact(reader, block, sizeof block)) return kPassError;
      if (IsRvdeMagic(block)) break;
    }
  }
  std::memcpy(s.currentHeader, block, sizeof block);
  s.prevRecord = s.curRecord.load();
  s.curRecord.store(reader.GetPosition());
  s.backwardStart = reader.GetPosition() - 512;
  const SliderPosition thumb = BlockStreamSliderPosition(s, reader.GetPosition());
  panel_.PlaceThumb(thumb.position, thumb.total);
  return kPassShown;
}

PassResult BlockStreamLoader::StartBackwardAtBlockSought() {
  // A seek lands on the block a forward search finds there (the slider's
  // right end lies after the data's length, before the last block): the
  // backward walk shows that block first, then the ones before it.
  FileIO& reader = reader_;
  const uint32_t sought = reader.GetPosition();
  uint8_t block[512];
  for (uint32_t at = sought; at <= state_.currentLast; at += 512) {
    if (!handOver_.Running()) return kPassNothing;
    if (!ReadExact(reader, block, sizeof block)) break;
    if (IsRvdeMagic(block)) return SeekToOffset(reader, at + 512) ? kPassShown : kPassError;
  }
  return SeekToOffset(reader, sought) ? kPassShown : kPassError;
}

PassResult BlockStreamLoader::LoadBlockStreamFrame(bool* hasPicture) {
  PlaybackState& s = state_;
  FileIO& reader = reader_;
  if (hasPicture) *hasPicture = false;
  const int index = handOver_.AcquireFreeSlot();
  if (index == FramePipeline::kStopping) return kPassNothing;
  FrameSlot& slot = handOver_.Slot(index);
  std::memcpy(slot.buffer.get(), s.currentHeader, 512);
  const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(s.currentHeader);
  uint64_t total = 0;
  for (uint32_t count : header.channelBlockCount) total += count;
  s.frame.SetTime(RecTimeOf(header));

  uint64_t blocks = total;
  if (settings_.singleDivision.load()) {
    const int32_t camera = settings_.currentCamera.load();
    if (camera < 0 || camera > 3) return kPassError;
    if (header.channelBlockCount[camera] == 0) return kPassNothing;
    // From the header's end to the channel's data: the data's distance from
    // the header's start, less the header.
    const int64_t forward = int64_t{ChannelDataDistance(header, camera)} - 512;
    const int64_t target = int64_t{reader.GetPosition()} + forward;
    if (target < 0 || target > UINT32_MAX || !SeekToOffset(reader, static_cast<uint32_t>(target))) return kPassError;
    blocks = header.channelBlockCount[camera];
  }
  // The data must fit the slot behind the header.
  if (blocks > (kFrameSlotCapacity - 512) / 512) return kPassError;
  const uint32_t bytes = static_cast<uint32_t>(blocks) * 512;
  if (bytes > 0 && !ReadExact(reader, slot.buffer.get() + 512, bytes)) return kPassError;
  slot.size = static_cast<int32_t>(512 + bytes);
  if (hasPicture) {
    ChannelPicture first;
    *hasPicture = BlockStreamChannelWalk(slot.buffer.get(), slot.size).Next(first);
  }

  s.recordCount += 1;
  s.blockSum += static_cast<uint32_t>(total) + 1;
  s.averageRecordBytes.store(s.blockSum / s.recordCount * 512);
  s.loadedPosition.store(reader.GetPosition());
  handOver_.HandOver(index, 0, s.curRecord.load() - 512);
  return kPassShown;
}

void BlockStreamLoader::StepAfterBlock(bool hasPicture) {
  PlaybackState& s = state_;
  // A recording is made of every block; a block without a picture gives the
  // fast-forward no reason to jump (the backward modes move on regardless).
  if (panel_.IsAviRecording()) return;
  const PlayMode mode = s.playMode.load();
  const auto target = BlockStreamStepTarget(mode, settings_.speedIndex.load(), reader_.GetPosition(),
                                            s.averageRecordBytes.load(), reader_.GetSize());
  if (!target) return;
  if (mode == PlayMode::FastForward) {
    if (hasPicture) SeekToOffset(reader_, *target);
  } else if (*target < s.backwardStart) {
    s.backwardStart = *target;
  }
}

PassResult BlockStreamLoader::PlayBlockStream(WalkDirection direction) {
  PlaybackState& s = state_;
  switch (direction) {
    case WalkDirection::Forward:
    case WalkDirection::Backward: {
      const bool backward = direction == WalkDirection::Backward;
      const PassResult found = FindBlock(backward);
      if (found == kPassNothing) return kPassNothing;
      if (backward && found == kPassBeginning) return kPassBeginning;
      if (found != kPassShown) return kPassError;
      bool hasPicture = false;
      const PassResult loaded = LoadBlockStreamFrame(&hasPicture);
      if (loaded == kPassShown) StepAfterBlock(hasPicture);
      return loaded;
    }
    case WalkDirection::First:
    case WalkDirection::Last: {
      const bool backward = direction == WalkDirection::Last;
      // The backward search reads first the block before where it starts:
      // starting one block after the last block shows the last block.
      const uint32_t last = s.currentLast <= UINT32_MAX - 512 ? s.currentLast + 512 : s.currentLast;
      s.RequestSeek(backward ? last : s.currentFirst);
      for (;;) {
        if (!handOver_.Running()) return kPassNothing;
        const PassResult found = FindBlock(backward);
        if (found == kPassNothing) return kPassNothing;
        if (found != kPassShown) return kPassError;
        const PassResult loaded = LoadBlockStreamFrame();
        if (loaded == kPassShown) return kPassShown;
        if (loaded != kPassNothing) return kPassError;
      }
    }
    case WalkDirection::None: break;
  }
  return kPassError;
}

}  // namespace varnel
