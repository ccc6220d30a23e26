// Storing decoded pictures in the camera slots (display thread).
#include <cstring>

#include "display/DisplayManager.h"
#include "display/PictureStore.h"
#include "records/FrameHeader.h"

namespace varnel {

// Returns the mask of what was stored, or 0 with nothing stored when there is no window or camera
// lies outside 0 to kRvdeChannels - 1.
ChannelMask DisplayManager::ShowJpegPicture(const BITMAPINFO& info, const RvdeBlockHeader& block, const uint8_t* pixels,
                                            size_t pixelBytes, int camera, const CellPreparation* prepared) {
  RecursiveMutexLock guard(lock_);
  if (!surface_.Window() || camera < 0 || camera >= kRvdeChannels) return 0;
  RecTime time{};
  // The block keeps the year as an offset from 1996, so 28 becomes 2024.
  time.year = static_cast<uint16_t>(block.yearOffset + 1996);
  time.month = block.month;
  time.day = block.day;
  time.hour = block.hour;
  time.minute = block.minute;
  time.second = block.second;
  // With a preparation the pixels may be a reduced decode, so the halvings and the whole size go
  // along with them.
  const ChannelMask mask = prepared
                               ? cameras_.StoreBlockPicture(time, info, pixels, pixelBytes, camera, prepared->halvings,
                                                            prepared->wholeWidth, prepared->wholeHeight)
                               : cameras_.StoreBlockPicture(time, info, pixels, pixelBytes, camera);
  if (mask && drawsStored_.load(std::memory_order_relaxed)) Refresh(mask, prepared);
  return mask;
}

ChannelMask DisplayManager::ShowSplitPicture(const BITMAPINFO& info, const uint8_t* record, size_t recordBytes,
                                             const uint8_t* pixels, size_t pixelBytes, const CellPreparation* prepared,
                                             ChannelMask only, ChannelMask* stored) {
  // Cleared ahead of the early returns, so a refused record never leaves the caller an old mask.
  if (stored) *stored = 0;
  if (!record || recordBytes <= sizeof(FrameHeader)) return 0;
  RecursiveMutexLock guard(lock_);
  if (!surface_.Window()) return 0;
  const FrameHeader header = FrameHeader::FromBytes(record);
  RecTime time{};
  // An offset of 0 gives year 0 here, not 1996; ShowJpegPicture adds 1996 in either case.
  time.year = header.yearOffset != 0 ? static_cast<uint16_t>(header.yearOffset + 1996) : 0;
  time.month = static_cast<uint16_t>(header.month);
  time.day = static_cast<uint16_t>(header.day);
  time.hour = static_cast<uint16_t>(header.hour);
  time.minute = static_cast<uint16_t>(header.minute);
  time.second = static_cast<uint16_t>(header.second);
  time.ignored2 = static_cast<uint16_t>(header.frameInfo);
  const bool ntsc = header.ntscMarker == kNtscMarker;
  const FrameKind kind = ClassifyFrameKind(record);

  const uint32_t layout = header.layoutFlags & 3;
  // More than 0 is possible only with a preparation, which is why the reduced branch below may
  // dereference prepared without a test.
  const int halvings = prepared ? DecodedHalvings(*prepared, info) : 0;
  const ChannelMask mask =
      halvings > 0 ? cameras_.StoreReducedSplitPicture(layout, ntsc, time,
                                                       TopDown32Info(prepared->wholeWidth, prepared->wholeHeight),
                                                       prepared->cameraCode, halvings, info, pixels, pixelBytes)
                   : cameras_.StoreSplitPicture(layout, ntsc, time, info, pixels, pixelBytes, kind, only);
  if (stored) *stored = mask;
  // A record that is not drawn when stored returns 0 although its picture may be in the slots;
  // only *stored tells the caller so.
  if (!IsDrawnWhenStored(record)) return 0;
  if (mask && drawsStored_.load(std::memory_order_relaxed)) Refresh(mask, prepared);
  return mask;
}

}  // namespace varnel
