/*
 * Holds the latest picture of each camera in an array of slots behind one mutex. All slots begin
 * by reading a single shared grey block. The store methods pass decoded pictures to the
 * PictureStore functions and then set the scale details; GetPicture copies out, while Lock gives a
 * view that holds the mutex. KeepCopy sets rows aside that RestoreCopy can put back after
 * PutPicture has changed them. hasPicture separates slots that a new background level must refill
 * from those it must leave alone.
 */
#include "display/CameraSlots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/CellDrawing.h"
#include "display/PictureStore.h"

namespace varnel {
namespace {

// Only the rows the slot's header describes are ever read (drawn, copied,
// kept): filling those, not all of the slot, keeps the untouched rest of the
// sixteen slots out of memory. A slot still reading the shared grey is
// refilled with it.
void FillBackground(PictureSlot& slot, uint8_t level) {
  if (!slot.pixels || slot.pixels.IsShared()) return;
  const auto bytes = PictureBytes(slot.info);
  const size_t capacity = slot.pixels.Capacity();
  // When the header gives no usable size the entire buffer is filled; otherwise the smaller of
  // picture size and capacity bounds the write.
  std::memset(slot.pixels.Data(), level, bytes ? std::min(*bytes, capacity) : capacity);
}

// Only the rows of the slots' first header are read, as of any slot.
void FillGrey(const std::shared_ptr<uint8_t[]>& grey, uint8_t level) {
  // The size is dereferenced without a test, so InitialSlotInfo() must describe a picture that
  // PictureBytes accepts and that fits in kSlotBytes. The null test covers the time after Release,
  // when grey_ is gone.
  if (grey) std::memset(grey.get(), level, *PictureBytes(InitialSlotInfo()));
}

std::u16string CameraTitle(int slot) {
  char text[24];  // room for any int, though slots are 0..15
  // Titles count from one: slot 0 gives "Camera 01", slot 9 "Camera 10".
  std::snprintf(text, sizeof text, "Camera %02d", slot + 1);
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace

// The block is allocated uninitialised, so FillGrey has to run before a slot may read it.
// backgroundLevel_ already has its default value by then.
CameraSlots::CameraSlots() : grey_(std::make_shared_for_overwrite<uint8_t[]>(kSlotBytes)) {
  FillGrey(grey_, backgroundLevel_);
  for (int s = 0; s < kCameraSlots; ++s) {
    PictureSlot& slot = slots_[s];
    slot.slotNumber = static_cast<uint8_t>(s);
    slot.title = CameraTitle(s);
    slot.pixels = PixelBuffer::Shared(grey_, kSlotBytes, *PictureBytes(InitialSlotInfo()));
    slot.info = InitialSlotInfo();
  }
}

// The scale fields are written only when StorePicture reports a stored camera, so a refused
// picture leaves them describing what the slot still shows. camera serves as an index only after
// that non-zero mask.
ChannelMask CameraSlots::StoreBlockPicture(const RecTime& time, const BITMAPINFO& info, const uint8_t* pixels,
                                           size_t pixelBytes, int camera, int halvings, int32_t wholeWidth,
                                           int32_t wholeHeight) {
  MutexLock guard(lock_);
  const ChannelMask mask = StorePicture(slots_, time, info, pixels, pixelBytes, camera);
  if (mask) {
    PictureSlot& slot = slots_[static_cast<size_t>(camera)];
    slot.halvings = halvings;
    slot.wholeWidth = wholeWidth;
    slot.wholeHeight = wholeHeight;
  }
  return mask;
}

// The store functions know nothing of only, so the slots of cameras left out are moved aside first
// and moved back afterwards. The lock is held throughout, which keeps the scratch slots hidden
// from readers that take it.
ChannelMask CameraSlots::StoreSplitPicture(uint32_t layout, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                                           const uint8_t* pixels, size_t pixelBytes, FrameKind kind, ChannelMask only) {
  MutexLock guard(lock_);
  // The picture's cameras left out keep what they hold: they are stored
  // into scratch instead.
  std::array<std::optional<PictureSlot>, 4> keptSlots;
  std::array<int, 4> keptCameras{};
  int kept = 0;
  // With the default mask of all ones no camera can be left out, and the extra split to find the
  // cameras is saved.
  if (only != ~ChannelMask{0}) {
    SplitPart parts[4];
    const int n = SplitParts(layout, ntsc, info, pixels, pixelBytes, kind, parts);
    for (int i = 0; i < n; ++i) {
      const int c = parts[i].camera;
      // The shift binds tighter than the mask: with only = 5, cameras 0 and 2 are stored directly,
      // while 1 and 3 go to scratch.
      if (only >> c & 1) continue;
      PictureSlot& slot = slots_[static_cast<size_t>(c)];
      // Read before the move, since the buffer leaves with the slot and the scratch one is to be
      // as large.
      const size_t capacity = slot.pixels.Capacity();
      keptSlots[static_cast<size_t>(kept)].emplace(std::move(slot));
      keptCameras[static_cast<size_t>(kept++)] = c;
      slot = PictureSlot{};
      slot.pixels = PixelBuffer(capacity);
    }
  }
  ChannelMask mask = 0;
  // Another layout value stores nothing and leaves the mask 0, but the slots set aside are still
  // put back below.
  switch (layout) {
    case 0: mask = StoreSingle(slots_, ntsc, time, info, pixels, pixelBytes, kind); break;
    case 1: mask = StoreHalves(slots_, ntsc, time, info, pixels, pixelBytes, kind); break;
    case 2: mask = StoreQuarters(slots_, ntsc, time, info, pixels, pixelBytes, kind); break;
    default: break;
  }
  for (int i = 0; i < kept; ++i) {
    const auto c = static_cast<size_t>(keptCameras[static_cast<size_t>(i)]);
    slots_[c] = std::move(*keptSlots[static_cast<size_t>(i)]);
  }
  // The mask so far may include cameras that were written to scratch; the caller is told only of
  // those it asked for.
  mask &= only;
  // A slot may still carry the halvings of an earlier reduced picture. This one is whole, so the
  // count is cleared, but only for cameras just stored.
  for (int c = 0; c < kCameraSlots; ++c)
    if (mask >> c & 1) slots_[static_cast<size_t>(c)].halvings = 0;
  return mask;
}

ChannelMask CameraSlots::StoreReducedSplitPicture(uint32_t layout, bool ntsc, const RecTime& time,
                                                  const BITMAPINFO& whole, int code, int reduction,
                                                  const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes) {
  MutexLock guard(lock_);
  return StoreReducedSplit(slots_, layout, ntsc, time, whole, code, reduction, info, pixels, pixelBytes);
}

// An invalid camera leaves info and pixels as they were. With a buffer given, the stored header is
// returned unadjusted so that it matches the copied rows.
void CameraSlots::GetPicture(int camera, BITMAPINFO& info, uint8_t* pixels, size_t capacity) const {
  if (!ValidCamera(camera)) return;
  MutexLock guard(lock_);
  const PictureSlot& slot = slots_[camera];
  info = slot.info;
  if (pixels) {
    const auto bytes = PictureBytes(slot.info);
    if (bytes && slot.pixels)
      std::memcpy(pixels, slot.pixels.Data(), std::min({*bytes, capacity, slot.pixels.Capacity()}));
    return;
  }
  info.bmiHeader.biHeight = CaptureHeight(info.bmiHeader.biWidth, info.bmiHeader.biHeight);
}

bool CameraSlots::HoldsPicture(int camera) const {
  if (!ValidCamera(camera)) return false;
  MutexLock guard(lock_);
  return slots_[camera].hasPicture == 1;
}

// The header must give a computable size that the supplied bytes cover, which is checked before
// locking. The slot's header is replaced only once Reserve has found room, so a refusal keeps the
// old one.
bool CameraSlots::PutPicture(int camera, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes) {
  if (!ValidCamera(camera) || !pixels) return false;
  const auto bytes = PictureBytes(info);
  if (!bytes || *bytes > pixelBytes) return false;
  MutexLock guard(lock_);
  PictureSlot& slot = slots_[camera];
  if (!slot.pixels || !slot.pixels.Reserve(*bytes)) return false;
  slot.info = info;
  std::memcpy(slot.pixels.Data(), pixels, *bytes);
  return true;
}

// A second call replaces the camera's earlier copy; if the slot's rows cannot be read in full, the
// earlier copy stays.
void CameraSlots::KeepCopy(int camera) {
  if (!ValidCamera(camera)) return;
  MutexLock guard(lock_);
  const PictureSlot& slot = slots_[camera];
  const auto bytes = PictureBytes(slot.info);
  if (!bytes || !slot.pixels || *bytes > slot.pixels.Capacity()) return;
  keptCopy_[camera].emplace(slot.pixels.Data(), slot.pixels.Data() + *bytes);
}

// The result tells whether a copy existed. Each copy serves once: it is dropped here, and a
// further call returns false until KeepCopy runs again.
bool CameraSlots::RestoreCopy(int camera) {
  if (!ValidCamera(camera)) return false;
  MutexLock guard(lock_);
  auto& kept = keptCopy_[camera];
  if (!kept) return false;
  PictureSlot& slot = slots_[camera];
  if (slot.pixels && slot.pixels.Reserve(kept->size())) std::memcpy(slot.pixels.Data(), kept->data(), kept->size());
  kept.reset();
  return true;
}

void CameraSlots::SetBackgroundLevel(uint8_t level) {
  MutexLock guard(lock_);
  backgroundLevel_ = level;
  // The slots were filled at construction, before the view chose its grey.
  FillGrey(grey_, level);
  // Slots on the shared grey have just changed with it, and FillBackground passes over them. The
  // loop matters for slots with a buffer of their own but no picture, as after Clear.
  for (PictureSlot& slot : slots_)
    if (slot.hasPicture == 0) FillBackground(slot, level);
}

uint8_t CameraSlots::BackgroundLevel() const {
  MutexLock guard(lock_);
  return backgroundLevel_;
}

// Buffers and headers stay, and the grey covers the rows each header describes. Zeroing hasPicture
// lets a later SetBackgroundLevel refill these slots. Copies made by KeepCopy survive.
void CameraSlots::Clear() {
  MutexLock guard(lock_);
  for (PictureSlot& slot : slots_) {
    FillBackground(slot, backgroundLevel_);
    slot.hasPicture = 0;
  }
}

// With grey_ null, FillGrey does nothing, so a later SetBackgroundLevel may still be called and
// records its level.
void CameraSlots::Release() {
  MutexLock guard(lock_);
  for (PictureSlot& slot : slots_) slot = PictureSlot{};
  for (auto& kept : keptCopy_) kept.reset();
  grey_.reset();
  backgroundLevel_ = kInitialBackgroundLevel;
}

}  // namespace varnel
