#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/DisplayFrameRenderer.h"
#include "export/AviRecording.h"
#include "records/RecTime.h"

namespace varnel {

// One camera's clip of a pass: camera 0..15 and the file name in the folder
// (a taken name gets _2, _3 ...).
struct CameraClip {
  int camera = 0;
  std::string fileName;
};

struct ClipOutcome {
  int camera = 0;
  std::string path;  // as created; the writer removes a file that got no picture
  uint32_t frames = 0;
  bool failed = false;  // a picture lost or the file not completed
  AviClip clip{};       // its times, pictures, held frames and pictures passed over
};

// In front of the display's renderer: one pass of the engine into a clip per
// camera. After each picture the display stores, every camera it drew whose
// clip is inside its time window goes into that clip. A camera's window opens
// at its first picture at or after `from` and closes at its first picture
// after `to`, as a one-camera export's does. Each clip has its own capture
// library and recording, so the clips share nothing but the pass; the engine
// decodes on its workers and the captures run on the display thread.
//
// Threads: Start and Outcomes on the user-interface thread, before and after
// the pass; IsRecording, Finished and Close on any; the rest is the display
// thread's, as FrameRenderer.
class MultiCameraCapture final : public FrameRenderer {
 public:
  explicit MultiCameraCapture(DisplayFrameRenderer& display);
  ~MultiCameraCapture() override;
  MultiCameraCapture(const MultiCameraCapture&) = delete;
  MultiCameraCapture& operator=(const MultiCameraCapture&) = delete;

  // Creates every clip in folder at rate pictures per second, each completed
  // once it passes limitMb; times are CalendarSeconds. style gives the
  // timing and the overlay (its camera, rate and size are not looked at).
  // False when a clip cannot be created, with the clips made before it
  // removed (they hold no picture).
  bool Start(DisplayManager& display, const std::string& folder, const std::vector<CameraClip>& clips, int rate,
             uint32_t limitMb, std::optional<int64_t> from, std::optional<int64_t> to,
             const AviChoices& style = AviChoices{});
  // Some clip still takes pictures (the engine then lets the capture set the pace).
  bool IsRecording() const;
  // Every clip past its window or at its size limit.
  bool Finished() const;
  // Every file completed: the end of the pass, teardown, a signal.
  void Close();
  std::vector<ClipOutcome> Outcomes() const;

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override;
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override;
  bool CanShowDecoded() const override { return display_.CanShowDecoded(); }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override;
  std::unique_ptr<DecodedPictureWork> MakeDecodedPictureWork() override { return display_.MakeDecodedPictureWork(); }
  void BeforeDecode(DecodedPictureWork& work) override { display_.BeforeDecode(work); }
  void AfterDecode(DecodedPictureWork& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                   const uint8_t* pixels, size_t pixelBytes) override {
    display_.AfterDecode(work, record, size, info, pixels, pixelBytes);
  }
  bool CanShowDecodedChannels() const override { return display_.CanShowDecodedChannels(); }
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override;
  void AfterDecodeChannel(DecodedPictureWork& work, int channel, const BITMAPINFO& info, const uint8_t* pixels,
                          size_t pixelBytes) override {
    display_.AfterDecodeChannel(work, channel, info, pixels, pixelBytes);
  }
  // The engine's capture of its one recorded camera: the clips take their
  // pictures as they are shown instead.
  void CaptureCameraPicture() override {}

 private:
  struct Clip;
  // A picture of time t drew the cameras in drawn.
  void Capture(const RecTime& t, ChannelMask drawn);

  DisplayFrameRenderer& display_;
  std::vector<std::unique_ptr<Clip>> clips_;  // fixed once armed_
  std::optional<int64_t> from_, to_;
  // Set (release) once clips_ is complete: only then do other threads look at it.
  std::atomic<bool> armed_{false};
};

}  // namespace varnel
