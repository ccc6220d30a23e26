#pragma once
#include <functional>

#include "display/ForwardingFrameRenderer.h"
#include "records/RecordRules.h"

namespace varnel {

// A renderer in front of the display's that tells the recording time of each
// picture once it is drawn (recorder pictures and block-stream blocks, on one
// thread or from the decode workers): for whoever checks what was shown and
// when. The note runs on the display thread.
class ShownPictureNotes final : public ForwardingFrameRenderer {
 public:
  using Note = std::function<void(const RecTime& shown)>;
  ShownPictureNotes(FrameRenderer& inner, Note note) : ForwardingFrameRenderer(inner), note_(std::move(note)) {}

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    return Record(record, ForwardingFrameRenderer::ShowRecorderPicture(record, size));
  }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override {
    return Record(record,
                  ForwardingFrameRenderer::ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work));
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    return Block(block, ForwardingFrameRenderer::ShowBlockStreamBlock(block, size));
  }
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override {
    return Block(header, ForwardingFrameRenderer::ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels,
                                                                            pixelBytes, work));
  }

 private:
  bool Record(const uint8_t* record, bool drawn) {
    if (drawn) note_(RecTimeOf(FrameHeader::FromBytes(record)));
    return drawn;
  }
  bool Block(const uint8_t* header, bool drawn) {
    if (drawn) note_(RecTimeOf(RvdeBlockHeader::FromBytes(header)));
    return drawn;
  }
  Note note_;
};

}  // namespace varnel
