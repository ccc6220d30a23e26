#include "export/CapturingFrameRenderer.h"

#include <utility>

namespace varnel {

CapturingFrameRenderer::CapturingFrameRenderer(DisplayFrameRenderer& display, AviRecording* recording)
    : ForwardingFrameRenderer(display), display_(display), recording_(recording) {}

bool CapturingFrameRenderer::ShowRecorderPicture(const uint8_t* record, int32_t size) {
  lastWasBlock_ = false;
  shown_ = RecTimeOf(FrameHeader::FromBytes(record));
  return TakeAsFirstPicture(record, display_.ShowRecorderPicture(record, size));
}

bool CapturingFrameRenderer::ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info,
                                                        const uint8_t* pixels, size_t pixelBytes,
                                                        const DecodedPictureWork* work) {
  lastWasBlock_ = false;
  shown_ = RecTimeOf(FrameHeader::FromBytes(record));
  return TakeAsFirstPicture(record, display_.ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work));
}

bool CapturingFrameRenderer::TakeAsFirstPicture(const uint8_t* record, bool drawn) {
  capturedOnShow_ = false;
  AviRecording* recording = recording_.load();
  if (!drawn || !recording || !recording->AwaitsFirstPicture()) return drawn;
  const FrameHeader header = FrameHeader::FromBytes(record);
  if (ComparisonCamera(header.layoutFlags, recording->Camera()) != static_cast<int32_t>(header.camera)) return drawn;
  recording->CaptureFrame(true, &shown_);
  capturedOnShow_ = true;
  return drawn;
}

bool CapturingFrameRenderer::ShowBlockStreamBlock(const uint8_t* block, int32_t size) {
  lastWasBlock_ = true;
  shown_ = RecTimeOf(RvdeBlockHeader::FromBytes(block));
  return display_.ShowBlockStreamBlock(block, size);
}

void CapturingFrameRenderer::CaptureCameraPicture() {
  AviRecording* recording = recording_.load();
  if (!recording) return;
  // Taken as it was drawn, its size limit looked at then.
  if (std::exchange(capturedOnShow_, false)) return;
  const int camera = recording->Camera();
  const bool captured = !lastWasBlock_ || (camera >= 0 && camera < 32 && (display_.LastShown() >> camera) & 1);
  recording->CaptureFrame(captured, &shown_);
}

}  // namespace varnel
