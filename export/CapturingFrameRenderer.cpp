/*
 * Passes each picture on to the display and first notes its kind and its recorded time.
 * CaptureCameraPicture later reads both notes, so it must follow the show call it belongs to. With
 * no recording set, the notes are still kept but nothing is captured.
 */
#include "export/CapturingFrameRenderer.h"

namespace varnel {

CapturingFrameRenderer::CapturingFrameRenderer(DisplayFrameRenderer& display, AviRecording* recording)
    : ForwardingFrameRenderer(display), display_(display), recording_(recording) {}

bool CapturingFrameRenderer::ShowRecorderPicture(const uint8_t* record, int32_t size) {
  lastWasBlock_ = false;
  shown_ = RecTimeOf(FrameHeader::FromBytes(record));
  return display_.ShowRecorderPicture(record, size);
}

bool CapturingFrameRenderer::ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info,
                                                        const uint8_t* pixels, size_t pixelBytes,
                                                        const DecodedPictureWork* work) {
  lastWasBlock_ = false;
  shown_ = RecTimeOf(FrameHeader::FromBytes(record));
  return display_.ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work);
}

bool CapturingFrameRenderer::ShowBlockStreamBlock(const uint8_t* block, int32_t size) {
  lastWasBlock_ = true;
  shown_ = RecTimeOf(RvdeBlockHeader::FromBytes(block));
  return display_.ShowBlockStreamBlock(block, size);
}

void CapturingFrameRenderer::CaptureCameraPicture() {
  AviRecording* recording = recording_.load();
  if (!recording) return;
  const int camera = recording->Camera();
  // A block may lack the recorded camera, so that camera's bit in LastShown is tested: camera 4
  // needs mask 0x10. The range check comes first, as shifting by a negative count is undefined.
  const bool captured = !lastWasBlock_ || (camera >= 0 && camera < 32 && (display_.LastShown() >> camera) & 1);
  recording->CaptureFrame(captured, &shown_);
}

}  // namespace varnel
