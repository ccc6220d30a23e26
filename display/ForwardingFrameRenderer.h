/*
 * Lets a derived renderer watch or time calls while the wrapped one does the work. Each override
 * gives back the inner answer on whatever thread called it, so a derived class that counts in the
 * AfterDecode calls does so on decoding threads. The overrides matter even for optional calls: the
 * base class answers those with false, null, 0 or nothing, and a missing one would turn the inner
 * renderer's ability off without an error.
 */
#pragma once
#include "display/FrameRenderer.h"

namespace varnel {

// A renderer in front of another that passes every call on, both forms of
// each picture included: what sits in front (timing, counting, noting)
// overrides only what it adds to. The inner renderer outlives it.
class ForwardingFrameRenderer : public FrameRenderer {
 public:
  explicit ForwardingFrameRenderer(FrameRenderer& inner) : inner_(inner) {}

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    return inner_.ShowRecorderPicture(record, size);
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    return inner_.ShowBlockStreamBlock(block, size);
  }
  void CaptureCameraPicture() override { inner_.CaptureCameraPicture(); }
  bool CanShowDecoded() const override { return inner_.CanShowDecoded(); }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override {
    return inner_.ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work);
  }
  // The inner renderer makes the work and gets it back in the later calls, so a derived class must
  // not put an object of its own type in its place.
  std::unique_ptr<DecodedPictureWork> MakeDecodedPictureWork() override { return inner_.MakeDecodedPictureWork(); }
  void BeforeDecode(DecodedPictureWork& work) override { inner_.BeforeDecode(work); }
  void AfterDecode(DecodedPictureWork& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                   const uint8_t* pixels, size_t pixelBytes) override {
    inner_.AfterDecode(work, record, size, info, pixels, pixelBytes);
  }
  bool CanShowDecodedChannels() const override { return inner_.CanShowDecodedChannels(); }
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override {
    return inner_.ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels, pixelBytes, work);
  }
  void AfterDecodeChannel(DecodedPictureWork& work, int channel, const BITMAPINFO& info, const uint8_t* pixels,
                          size_t pixelBytes) override {
    inner_.AfterDecodeChannel(work, channel, info, pixels, pixelBytes);
  }
  // Left to the base class this would answer 0, and each channel picture would be decoded whole.
  int ChannelDecodeHalvings(DecodedPictureWork& work, int channel, const uint8_t* data, int32_t bytes, int32_t width,
                            int32_t height) override {
    return inner_.ChannelDecodeHalvings(work, channel, data, bytes, width, height);
  }
  // May be asked twice for one picture, first with code -1, so a derived class that counts here
  // counts questions, not pictures.
  int RecorderDecodeReduction(DecodedPictureWork& work, const uint8_t* record, int32_t size, int32_t width,
                              int32_t height, int code) override {
    return inner_.RecorderDecodeReduction(work, record, size, width, height, code);
  }
  // Needed with the two reductions above: without it the inner renderer's reduced pictures would
  // stay reduced once nothing plays.
  void ShowWholePictures() override { inner_.ShowWholePictures(); }

 private:
  FrameRenderer& inner_;
};

}  // namespace varnel
