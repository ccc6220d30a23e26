#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "display/PictureSlot.h"
#include "platform/Dib.h"
#include "platform/ThreadSafety.h"
#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

// The latest picture of each of 25 cameras, the copies kept for the image
// editor's cancel and the grey of a slot without a picture, under one lock.
// Every entry point may be called from any thread: the display thread stores,
// the user-interface thread reads and edits, and the display's drawing reads
// through Lock(). Nothing waits under the lock but a copy of pixels.
class CameraSlots {
 public:
  static constexpr uint8_t kInitialBackgroundLevel = 75;

  CameraSlots();
  CameraSlots(const CameraSlots&) = delete;
  CameraSlots& operator=(const CameraSlots&) = delete;

  // Display thread: a block-stream channel picture into slot camera (see
  // PictureStore), decoded 2^halvings times smaller than its whole
  // wholeWidth x wholeHeight (0: whole); the cameras stored, or 0.
  ChannelMask StoreBlockPicture(const RecTime& time, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
                                int camera, int halvings = 0, int32_t wholeWidth = 0, int32_t wholeHeight = 0);
  // Display thread: a recorder picture split by layout (its record's layout
  // flags & 3) into the slots its camera code names; the cameras stored, or 0.
  // Cameras of the picture not in only keep what they hold.
  ChannelMask StoreSplitPicture(uint32_t layout, bool ntsc, const RecTime& time, const BITMAPINFO& info,
                                const uint8_t* pixels, size_t pixelBytes, FrameKind kind,
                                ChannelMask only = ~ChannelMask{0});
  // Display thread: the same picture decoded 2^reduction times smaller (see
  // StoreReducedSplit), its whole header and camera code given.
  ChannelMask StoreReducedSplitPicture(uint32_t layout, bool ntsc, const RecTime& time, const BITMAPINFO& whole,
                                       int code, int reduction, const BITMAPINFO& info, const uint8_t* pixels,
                                       size_t pixelBytes);

  // Any thread: the slot's header; with pixels, also its rows (at most
  // capacity bytes). Without pixels the height is that the capture library
  // is to use.
  void GetPicture(int camera, BITMAPINFO& info, uint8_t* pixels = nullptr, size_t capacity = 0) const;
  // Any thread: whether the slot holds a decoded picture (not the background).
  bool HoldsPicture(int camera) const;
  // Any thread: replaces the slot's picture (not its time or hasPicture);
  // false when the picture is not readable or larger than a slot.
  bool PutPicture(int camera, const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes);
  // Any thread: keeps a copy of the slot's rows for RestoreCopy.
  void KeepCopy(int camera);
  // Any thread: the kept copy back into the slot; false when none was kept.
  bool RestoreCopy(int camera);

  // Any thread: a new grey for the slots without a picture, which are
  // refilled with it, so that the display shows one grey from its first
  // screen on.
  void SetBackgroundLevel(uint8_t level);
  uint8_t BackgroundLevel() const;
  // Any thread: every slot back to the background grey.
  void Clear();
  // Any thread: frees every picture and copy; nothing can be stored afterwards.
  void Release();

  // The slots, held for as long as the view lives: for drawing them. The
  // analysis cannot follow a lock that an object holds from one call to the
  // next, so the view's reads are not checked.
  class View {
   public:
    const PictureSlot& operator[](int camera) const NO_THREAD_SAFETY_ANALYSIS { return owner_.slots_[camera]; }
    uint8_t BackgroundLevel() const NO_THREAD_SAFETY_ANALYSIS { return owner_.backgroundLevel_; }
    ~View() NO_THREAD_SAFETY_ANALYSIS = default;

   private:
    friend class CameraSlots;
    explicit View(const CameraSlots& owner) NO_THREAD_SAFETY_ANALYSIS : hold_(owner.lock_), owner_(owner) {}
    MutexLock hold_;
    const CameraSlots& owner_;
  };
  // Any thread; no other entry point of this object may be called while the view lives.
  View Lock() const { return View(*this); }

  // For inspection while no picture is being stored (tests).
  const PictureSlot& Slot(int camera) const NO_THREAD_SAFETY_ANALYSIS { return slots_[camera]; }

  static bool ValidCamera(int camera) { return camera >= 0 && camera < kCameraSlots; }

 private:
  mutable Mutex lock_;
  PictureSlots slots_ GUARDED_BY(lock_);
  std::array<std::optional<std::vector<uint8_t>>, kCameraSlots> keptCopy_ GUARDED_BY(lock_);
  uint8_t backgroundLevel_ GUARDED_BY(lock_) = kInitialBackgroundLevel;
  // The grey every slot reads until its first picture: one slot's bytes
  // instead of a slot's for each of the cameras a recording may never show.
  std::shared_ptr<uint8_t[]> grey_ GUARDED_BY(lock_);
};

}  // namespace varnel
