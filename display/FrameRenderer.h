#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Dib.h"

namespace varnel {

// What a renderer does to a picture on the thread that decoded it, kept with
// the picture until it is shown (one per decode job, made once).
class DecodedPictureWork {
 public:
  virtual ~DecodedPictureWork() = default;
};

// The display side of the render paths: decoding a filled frame slot's
// pictures, storing them in the camera slots and drawing the cells, and the
// AVI capture of the recorded camera. Display thread only, but for
// AfterDecode.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // A recorder-backup record (header at 0, picture byte order restored);
  // false when its picture could not be decoded (the display is unchanged).
  virtual bool ShowRecorderPicture(const uint8_t* record, int32_t size) = 0;
  // A block-stream block (header at 0, channel data from 512); true when at
  // least one picture was drawn.
  virtual bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) = 0;
  // The recorded camera's latest picture to the AVI capture; the capture
  // stops itself at its size limit.
  virtual void CaptureCameraPicture() {}

  // Storing and drawing a recorder picture that another thread has decoded
  // (info and pixels as J2KDecoder::DecodeBuf leaves them), so that the
  // engine can decode on several cores: a renderer that can answers true to
  // CanShowDecoded, and is then given either form.
  virtual bool CanShowDecoded() const { return false; }
  // work is what AfterDecode left for this picture, or null.
  virtual bool ShowDecodedRecorderPicture(const uint8_t* /*record*/, int32_t /*size*/, const BITMAPINFO& /*info*/,
                                          const uint8_t* /*pixels*/, size_t /*pixelBytes*/,
                                          const DecodedPictureWork* /*work*/) {
    return false;
  }
  // Optional work beside the decode, so that showing costs the display
  // thread less: the decoders' owner makes one per job (display thread), the
  // display thread notes in it what the work needs as it hands a record to a
  // decoder, and the decoding thread does the work once the picture is
  // decoded. AfterDecode must read nothing but its arguments.
  virtual std::unique_ptr<DecodedPictureWork> MakeDecodedPictureWork() { return nullptr; }
  virtual void BeforeDecode(DecodedPictureWork& /*work*/) {}
  virtual void AfterDecode(DecodedPictureWork& /*work*/, const uint8_t* /*record*/, int32_t /*size*/,
                           const BITMAPINFO& /*info*/, const uint8_t* /*pixels*/, size_t /*pixelBytes*/) {}

  // The same for block-stream channel pictures (info and pixels as
  // CImageCodec::DecodeJpegTopDown32 leaves them; header: the block's). A
  // block's pictures come in channel order, the first with firstOfBlock;
  // AfterDecodeChannel is their AfterDecode.
  virtual bool CanShowDecodedChannels() const { return false; }
  virtual bool ShowDecodedChannelPicture(const uint8_t* /*header*/, int /*channel*/, bool /*firstOfBlock*/,
                                         const BITMAPINFO& /*info*/, const uint8_t* /*pixels*/, size_t /*pixelBytes*/,
                                         const DecodedPictureWork* /*work*/) {
    return false;
  }
  virtual void AfterDecodeChannel(DecodedPictureWork& /*work*/, int /*channel*/, const BITMAPINFO& /*info*/,
                                  const uint8_t* /*pixels*/, size_t /*pixelBytes*/) {}

  // Decoding at the size shown: how many times a channel picture of width x
  // height (its bytes at data) may be halved in its decode for the cell that
  // BeforeDecode noted in work, which keeps the answer; 0 decodes it whole,
  // as every renderer that keeps or captures pictures needs. Decoding thread,
  // like AfterDecode; never asked for a picture that an AVI capture takes.
  virtual int ChannelDecodeHalvings(DecodedPictureWork& /*work*/, int /*channel*/, const uint8_t* /*data*/,
                                    int32_t /*bytes*/, int32_t /*width*/, int32_t /*height*/) {
    return 0;
  }
  // The same for a recorder picture (record: header at 0) of width x height,
  // as a resolution reduction of its JPEG 2000 decode: asked first with code
  // -1 (whether any reduction could serve; the camera code is then read from
  // the picture's top rows, decoded whole), then with the code read, which
  // answer work keeps. Decoding thread; only for a job whose work BeforeDecode
  // noted, never for a picture that an AVI capture takes.
  virtual int RecorderDecodeReduction(DecodedPictureWork& /*work*/, const uint8_t* /*record*/, int32_t /*size*/,
                                      int32_t /*width*/, int32_t /*height*/, int /*code*/) {
    return 0;
  }
  // Display thread, once nothing plays: the pictures stored at a reduced
  // size are decoded whole and stored again, so that a still, a print or a
  // larger cell gets every pixel.
  virtual void ShowWholePictures() {}
};

// Counts and accepts every picture without drawing: headless walks and tests.
class CountingFrameRenderer final : public FrameRenderer {
 public:
  bool ShowRecorderPicture(const uint8_t*, int32_t) override { return ++shown, true; }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return ++shown, true; }
  std::atomic<int> shown{0};
};

// The camera the recorded camera is compared with: the first of its pair or
// group of four when the record shows such a group.
constexpr int32_t ComparisonCamera(uint32_t layoutFlags, int32_t currentCamera) {
  if (layoutFlags & 1) return currentCamera & ~1;
  if (layoutFlags & 2) return currentCamera & ~3;
  return currentCamera;
}

}  // namespace varnel
