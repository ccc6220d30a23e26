/*
 * Puts recorder records and block-stream channel pictures on the display, decoding them here or
 * taking pixels decoded elsewhere. With the latter travels a CellPreparation: BeforeDecode notes
 * the cell sizes, the reduction methods choose a smaller decode from them, the AfterDecode methods
 * prepare cells, and the Show methods pass the result to DisplayManager. The compressed source of
 * a picture stored reduced is kept until a whole one replaces it or ShowWholePictures decodes it
 * again. Decodes made here share the one buffer picture_.
 */
#include "display/DisplayFrameRenderer.h"

#include "display/BlockStreamChannels.h"
#include "records/RecordRules.h"

namespace varnel {

DisplayFrameRenderer::DisplayFrameRenderer(DisplayManager& display, CImageCodec& codec, PictureBuffer& picture)
    : display_(display), codec_(codec), picture_(picture) {}

bool DisplayFrameRenderer::ShowRecorderPicture(const uint8_t* record, int32_t size) {
  lastShown_ = 0;
  if (!record || size <= static_cast<int32_t>(sizeof(FrameHeader))) return false;
  const uint32_t p = PictureOffset(FrameHeader::FromBytes(record));
  // The offset comes from the record itself, so it is checked against size: the decoder gets at
  // least one byte and size - p cannot go negative.
  if (static_cast<uint32_t>(size) <= p) return false;
  int width = 0, height = 0;
  if (decoder_.DecodeBuf(record + p, size - static_cast<int32_t>(p), picture_.Pixels(), width, height, &picture_.Info(),
                         picture_.Capacity()) != kJ2KOk)
    return false;
  ChannelMask stored = 0;
  const ChannelMask mask =
      display_.ShowSplitPicture(picture_.Info(), record, static_cast<size_t>(size), picture_.Pixels(),
                                picture_.Capacity(), nullptr, ~ChannelMask{0}, &stored);
  // Uses stored, not mask, since a picture can be stored without being drawn. This decode was
  // whole, so nothing new is kept.
  NoteRecorderStore(record, size, stored, false);
  lastShown_ = mask;
  return mask != 0;
}

bool DisplayFrameRenderer::ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info,
                                                      const uint8_t* pixels, size_t pixelBytes,
                                                      const DecodedPictureWork* work) {
  lastShown_ = 0;
  if (!record || size <= static_cast<int32_t>(sizeof(FrameHeader)) || !pixels) return false;
  const auto* cells = dynamic_cast<const CellPreparation*>(work);
  ChannelMask stored = 0;
  const ChannelMask mask = display_.ShowSplitPicture(info, record, static_cast<size_t>(size), pixels, pixelBytes, cells,
                                                     ~ChannelMask{0}, &stored);
  NoteRecorderStore(record, size, stored, cells && DecodedHalvings(*cells, info) > 0);
  lastShown_ = mask;
  return mask != 0;
}

std::unique_ptr<DecodedPictureWork> DisplayFrameRenderer::MakeDecodedPictureWork() {
  return std::make_unique<CellPreparation>();
}

void DisplayFrameRenderer::BeforeDecode(DecodedPictureWork& work) {
  if (auto* cells = dynamic_cast<CellPreparation*>(&work)) {
    display_.NoteCellSizes(*cells);
    // RecorderDecodeReduction and ChannelDecodeHalvings can return early without writing halvings;
    // a value left from an earlier picture would mark this one as reduced.
    cells->halvings = 0;
  }
}

void DisplayFrameRenderer::AfterDecode(DecodedPictureWork& work, const uint8_t* record, int32_t size,
                                       const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes) {
  if (auto* cells = dynamic_cast<CellPreparation*>(&work)) PrepareCells(*cells, record, size, info, pixels, pixelBytes);
}

int DisplayFrameRenderer::RecorderDecodeReduction(DecodedPictureWork& work, const uint8_t* record, int32_t size,
                                                  int32_t width, int32_t height, int code) {
  auto* cells = dynamic_cast<CellPreparation*>(&work);
  if (!cells || !reducedDecode_.load() || !record || size <= static_cast<int32_t>(sizeof(FrameHeader))) return 0;
  const FrameHeader header = FrameHeader::FromBytes(record);
  const int reduction =
      RecorderReduction(*cells, header.layoutFlags & 3, header.ntscMarker == kNtscMarker, width, height, code);
  // With a negative code the reduction is returned but the work keeps its earlier values.
  if (code >= 0) {
    cells->halvings = reduction;
    cells->cameraCode = code;
    cells->wholeWidth = width;
    cells->wholeHeight = height;
  }
  return reduction;
}

// Takes the stored cameras away from the kept records before giving them to a new one, so that a
// camera is in at most one. If records hold 0x3 and 0x4 and 0x1 is stored reduced, they become 0x2
// and 0x4 and a free entry gets 0x1.
void DisplayFrameRenderer::NoteRecorderStore(const uint8_t* record, int32_t size, ChannelMask stored, bool reduced) {
  if (!stored) return;
  ReducedRecord* free = nullptr;
  for (ReducedRecord& kept : reducedRecords_) {
    kept.cameras &= ~stored;
    if (!kept.cameras && !free) free = &kept;
  }
  // An entry is free once its mask is 0, whatever bytes it still holds. With kCameraSlots entries
  // and no camera in two, taking away a stored camera below kCameraSlots leaves one free.
  if (reduced && free) {
    free->record.assign(record, record + size);
    free->cameras = stored;
  }
}

bool DisplayFrameRenderer::ShowBlockStreamBlock(const uint8_t* block, int32_t size) {
  lastShown_ = 0;
  if (!block || size < static_cast<int32_t>(sizeof(RvdeBlockHeader))) return false;
  const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(block);
  BlockStreamChannelWalk walk(block, size);
  ChannelMask shown = 0;
  ChannelPicture channel;
  while (walk.Next(channel)) {
    int32_t width = 0, height = 0;
    if (!codec_.DecodeJpegTopDown32(block + channel.offset, channel.bytes, picture_.Buffer(), width, height,
                                    picture_.Info()))
      continue;
    const ChannelMask mask =
        display_.ShowJpegPicture(picture_.Info(), header, picture_.Pixels(), picture_.Capacity(), channel.channel);
    // The channel is now stored whole; a JPEG kept from an earlier reduced picture would otherwise
    // be put over it by ShowWholePictures.
    if (mask && channel.channel < static_cast<int>(reducedChannels_.size()))
      reducedChannels_[static_cast<size_t>(channel.channel)].clear();
    shown |= mask;
  }
  lastShown_ = shown;
  return shown != 0;
}

bool DisplayFrameRenderer::ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock,
                                                     const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
                                                     const DecodedPictureWork* work) {
  // A block's channels come in separate calls, so the mask builds up until the next block's first
  // one: channel 0 gives 1, channel 2 after it 1 | 4 = 5. Storing it before the argument check
  // means a refused first call leaves 0.
  const ChannelMask before = firstOfBlock ? 0 : lastShown_.load(std::memory_order_relaxed);
  lastShown_ = before;
  if (!header || !pixels) return false;
  const auto* cells = dynamic_cast<const CellPreparation*>(work);
  const ChannelMask mask =
      display_.ShowJpegPicture(info, RvdeBlockHeader::FromBytes(header), pixels, pixelBytes, channel, cells);
  lastShown_ = before | mask;
  // A mask of 0 leaves the kept JPEG as it was. A reduced picture's source is copied from header
  // onwards, so the JPEG must follow the block header in the same buffer.
  if (mask && channel >= 0 && channel < static_cast<int>(reducedChannels_.size())) {
    std::vector<uint8_t>& kept = reducedChannels_[static_cast<size_t>(channel)];
    // The record holds the block's header and, after it, the channel's JPEG.
    if (cells && cells->halvings > 0)
      kept.assign(header, header + sizeof(RvdeBlockHeader) + static_cast<size_t>(cells->sourceBytes));
    else kept.clear();
  }
  return mask != 0;
}

int DisplayFrameRenderer::ChannelDecodeHalvings(DecodedPictureWork& work, int channel, const uint8_t* /*data*/,
                                                int32_t bytes, int32_t width, int32_t height) {
  auto* cells = dynamic_cast<CellPreparation*>(&work);
  if (!cells || !reducedDecode_.load() || channel < 0 || channel >= kCameraSlots) return 0;
  cells->halvings = ChannelHalvings(cells->cellSizes[static_cast<size_t>(channel)], width, height);
  // ShowDecodedChannelPicture copies this many bytes after the block header, so the length must
  // belong to the same channel as halvings.
  cells->sourceBytes = bytes;
  cells->wholeWidth = width;
  cells->wholeHeight = height;
  return cells->halvings;
}

// Drops each kept source whether or not it decodes, so a failing one is not tried again and its
// cameras stay with the reduced picture.
void DisplayFrameRenderer::ShowWholePictures() {
  for (ReducedRecord& kept : reducedRecords_) {
    if (!kept.cameras) continue;
    // Limits the store to cameras that have had no newer picture: a record kept for 0x3 whose
    // camera 0 was since replaced is down to 0x2 and refreshes camera 1 alone.
    const ChannelMask cameras = kept.cameras;
    kept.cameras = 0;
    const auto size = static_cast<int32_t>(kept.record.size());
    const uint32_t p = PictureOffset(FrameHeader::FromBytes(kept.record.data()));
    int width = 0, height = 0;
    if (decoder_.DecodeBuf(kept.record.data() + p, size - static_cast<int32_t>(p), picture_.Pixels(), width, height,
                           &picture_.Info(), picture_.Capacity()) == kJ2KOk)
      display_.ShowSplitPicture(picture_.Info(), kept.record.data(), kept.record.size(), picture_.Pixels(),
                                picture_.Capacity(), nullptr, cameras);
  }
  constexpr size_t header = sizeof(RvdeBlockHeader);
  for (size_t c = 0; c < reducedChannels_.size(); ++c) {
    std::vector<uint8_t>& kept = reducedChannels_[c];
    if (kept.size() <= header) continue;
    int32_t width = 0, height = 0;
    if (codec_.DecodeJpegTopDown32(kept.data() + header, static_cast<int32_t>(kept.size() - header), picture_.Buffer(),
                                   width, height, picture_.Info()))
      display_.ShowJpegPicture(picture_.Info(), RvdeBlockHeader::FromBytes(kept.data()), picture_.Pixels(),
                               picture_.Capacity(), static_cast<int>(c));
    kept.clear();
  }
}

void DisplayFrameRenderer::AfterDecodeChannel(DecodedPictureWork& work, int channel, const BITMAPINFO& info,
                                              const uint8_t* pixels, size_t pixelBytes) {
  if (auto* cells = dynamic_cast<CellPreparation*>(&work))
    PrepareChannelCell(*cells, channel, info, pixels, pixelBytes);
}

}  // namespace varnel
