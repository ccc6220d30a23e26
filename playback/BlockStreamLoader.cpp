#include "playback/BlockStreamLoader.h"

#include <cstring>

#include "backup/SliderPosition.h"
#include "display/BlockStreamChannels.h"
#include "playback/BlockStreamStepping.h"
#include "records/RecordRules.h"

namespace varnel {

PassResult BlockStreamLoader::FindBlock(bool backward) {
  PlaybackState& s = p_.state;
  FileIO& reader = p_.reader;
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
      if (!p_.loadRunning.load()) return kPassNothing;
      // The block at the last offset is the last one to show.
      if (reader.GetPosition() > s.currentLast) return kPassEnd;
      if (!ReadExact(reader, block, sizeof block)) return kPassError;
      if (IsRvdeMagic(block)) break;
    }
  } else {
    uint32_t at = reader.GetPosition();
    if (s.backwardStart < at) at = s.backwardStart;
    for (;;) {
      if (!p_.loadRunning.load()) return kPassNothing;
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
  p_.panel.PlaceThumb(thumb.position, thumb.total);
  return kPassShown;
}

PassResult BlockStreamLoader::StartBackwardAtBlockSought() {
  // A seek lands on the block a forward search finds there (the slider's
  // right end lies after the data's length, before the last block): the
  // backward walk shows that block first, then the ones before it.
  FileIO& reader = p_.reader;
  const uint32_t sought = reader.GetPosition();
  uint8_t block[512];
  for (uint32_t at = sought; at <= p_.state.currentLast; at += 512) {
    if (!p_.loadRunning.load()) return kPassNothing;
    if (!ReadExact(reader, block, sizeof block)) break;
    if (IsRvdeMagic(block)) return SeekToOffset(reader, at + 512) ? kPassShown : kPassError;
  }
  return SeekToOffset(reader, sought) ? kPassShown : kPassError;
}

PassResult BlockStreamLoader::LoadBlockStreamFrame(bool* hasPicture) {
  PlaybackState& s = p_.state;
  FileIO& reader = p_.reader;
  if (hasPicture) *hasPicture = false;
  const int index = p_.pipeline.AcquireFreeSlot(p_.loadRunning);
  if (index == FramePipeline::kStopping) return kPassNothing;
  FrameSlot& slot = p_.pipeline.Slot(index);
  std::memcpy(slot.buffer.get(), s.currentHeader, 512);
  const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(s.currentHeader);
  uint64_t total = 0;
  for (uint32_t count : header.channelBlockCount) total += count;
  s.frame.SetTime(RecTimeOf(header));

  uint64_t blocks = total;
  if (p_.settings.singleDivision.load()) {
    const int32_t camera = p_.settings.currentCamera.load();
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
  HandOver(p_, index, 0, s.curRecord.load() - 512);
  return kPassShown;
}

void BlockStreamLoader::StepAfterBlock(bool hasPicture) {
  PlaybackState& s = p_.state;
  // A recording is made of every block; a block without a picture gives the
  // fast-forward no reason to jump (the backward modes move on regardless).
  if (p_.panel.IsAviRecording()) return;
  const PlayMode mode = s.playMode.load();
  const auto target = BlockStreamStepTarget(mode, p_.settings.speedIndex.load(), p_.reader.GetPosition(),
                                            s.averageRecordBytes.load(), p_.reader.GetSize());
  if (!target) return;
  if (mode == PlayMode::FastForward) {
    if (hasPicture) SeekToOffset(p_.reader, *target);
  } else if (*target < s.backwardStart) {
    s.backwardStart = *target;
  }
}

PassResult BlockStreamLoader::PlayBlockStream(int direction) {
  PlaybackState& s = p_.state;
  switch (direction) {
    case 1:
    case 2: {
      const PassResult found = FindBlock(direction == 2);
      if (found == kPassNothing) return kPassNothing;
      if (direction == 2 && found == kPassBeginning) return kPassBeginning;
      if (found != kPassShown) return kPassError;
      bool hasPicture = false;
      const PassResult loaded = LoadBlockStreamFrame(&hasPicture);
      if (loaded == kPassShown) StepAfterBlock(hasPicture);
      return loaded;
    }
    case 3:
    case 4: {
      const bool backward = direction == 4;
      // The backward search reads first the block before where it starts:
      // starting one block after the last block shows the last block.
      const uint32_t last = s.currentLast <= UINT32_MAX - 512 ? s.currentLast + 512 : s.currentLast;
      s.seekTarget.store(backward ? last : s.currentFirst);
      s.seekRequested.store(1, std::memory_order_release);
      for (;;) {
        if (!p_.loadRunning.load()) return kPassNothing;
        const PassResult found = FindBlock(backward);
        if (found == kPassNothing) return kPassNothing;
        if (found != kPassShown) return kPassError;
        const PassResult loaded = LoadBlockStreamFrame();
        if (loaded == kPassShown) return kPassShown;
        if (loaded != kPassNothing) return kPassError;
      }
    }
    default:
      return kPassError;
  }
}

}  // namespace varnel
