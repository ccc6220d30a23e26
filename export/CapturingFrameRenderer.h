#pragma once
#include <atomic>

#include "display/DisplayFrameRenderer.h"
#include "display/ForwardingFrameRenderer.h"
#include "export/AviRecording.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {

// The display's render paths with the AVI capture hook: the engine asks for
// a capture after each recorder picture of the recorded camera, and after
// each block-stream block drawn; of a block only the recorded camera's
// picture is written, but every block counts for the size limit.
// Display thread, as FrameRenderer, but for SetRecording.
class CapturingFrameRenderer final : public ForwardingFrameRenderer {
 public:
  // recording may be given later (it needs the display that the renderer's
  // owner makes after it); until then nothing is captured.
  explicit CapturingFrameRenderer(DisplayFrameRenderer& display, AviRecording* recording = nullptr);
  // User-interface thread, before the engine's threads start.
  void SetRecording(AviRecording* recording) { recording_.store(recording); }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override;
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override;
  void CaptureCameraPicture() override;
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override;
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override {
    lastWasBlock_ = true;
    shown_ = RecTimeOf(RvdeBlockHeader::FromBytes(header));
    return display_.ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels, pixelBytes, work);
  }

 private:
  DisplayFrameRenderer& display_;
  std::atomic<AviRecording*> recording_;
  bool lastWasBlock_ = false;
  // The time of the picture shown last: the one captured. The engine's frame
  // time is the loading thread's, which may be pictures ahead.
  RecTime shown_{};
};

}  // namespace varnel
