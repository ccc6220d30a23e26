#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "display/CImageCodec.h"
#include "display/DisplayManager.h"
#include "display/FrameRenderer.h"
#include "display/PictureBuffer.h"
#include "platform/codec/J2KDecoder.h"

namespace varnel {

// The display side of both render paths, run by the display thread: decode
// the slot's picture(s) into the edit work buffer, store them in the camera
// slots and draw their cells. A picture that does not decode is skipped and
// its camera keeps its previous picture.
class DisplayFrameRenderer final : public FrameRenderer {
 public:
  // All three outlive the renderer. The codec is the process's one CImageCodec.
  DisplayFrameRenderer(DisplayManager& display, CImageCodec& codec, PictureBuffer& picture);

  // The JPEG 2000 picture after the payload sub-header, split into its cameras.
  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override;
  // A picture decoded elsewhere, split into its cameras straight from pixels.
  bool CanShowDecoded() const override { return true; }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override;
  // The cells of a picture are reduced on its decoding thread (CellPreparation).
  std::unique_ptr<DecodedPictureWork> MakeDecodedPictureWork() override;
  void BeforeDecode(DecodedPictureWork& work) override;
  void AfterDecode(DecodedPictureWork& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                   const uint8_t* pixels, size_t pixelBytes) override;
  // Every channel picture of the block.
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override;
  // A channel picture decoded elsewhere; its cell reduced there too.
  bool CanShowDecodedChannels() const override { return true; }
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override;
  void AfterDecodeChannel(DecodedPictureWork& work, int channel, const BITMAPINFO& info, const uint8_t* pixels,
                          size_t pixelBytes) override;

  // Pictures decoded at the size of their cells: the block-stream channel
  // pictures of every cell at least twice smaller than its picture by
  // TurboJPEG's scaled inverse DCT, recorder pictures by leaving out JPEG
  // 2000 resolution levels when every camera of theirs has such a cell;
  // stored at that size and decoded whole again once nothing plays
  // (ShowWholePictures). On unless set off (a benchmark's comparison).
  void SetReducedDecode(bool on) { reducedDecode_.store(on); }
  int ChannelDecodeHalvings(DecodedPictureWork& work, int channel, const uint8_t* data, int32_t bytes, int32_t width,
                            int32_t height) override;
  int RecorderDecodeReduction(DecodedPictureWork& work, const uint8_t* record, int32_t size, int32_t width,
                              int32_t height, int code) override;
  void ShowWholePictures() override;

  // The cameras drawn by the last call (of a block's channel pictures: by
  // the block's so far).
  ChannelMask LastShown() const { return lastShown_.load(std::memory_order_relaxed); }

 private:
  DisplayManager& display_;
  CImageCodec& codec_;
  PictureBuffer& picture_;
  J2KDecoder decoder_;  // the display thread's own
  std::atomic<ChannelMask> lastShown_{0};
  std::atomic<bool> reducedDecode_{true};
  // Display thread: of each channel stored reduced, its block's header and
  // its JPEG, until it is stored whole.
  std::array<std::vector<uint8_t>, 4> reducedChannels_;
  // Display thread: recorder records stored reduced, with the cameras whose
  // latest picture each still is (no camera in two).
  struct ReducedRecord {
    std::vector<uint8_t> record;
    ChannelMask cameras = 0;
  };
  std::array<ReducedRecord, kCameraSlots> reducedRecords_;
  void NoteRecorderStore(const uint8_t* record, int32_t size, ChannelMask stored, bool reduced);
};

}  // namespace varnel
