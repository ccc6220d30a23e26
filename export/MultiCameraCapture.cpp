/*
 * Runs one playback pass into several clips, one for each chosen camera. The Show methods pass a
 * picture to the display first and, if it was stored, give Capture its time and the set of cameras
 * drawn. Capture tests each clip's window and lets its recording take the picture. Start builds
 * the list of clips and then sets armed_ with release order; the other methods that read the list
 * load it with acquire order first. armed_ is not cleared again, so an object serves one
 * successful Start, and the outcomes can still be read after Close.
 */
#include "export/MultiCameraCapture.h"

#include <mutex>

#include "export/AviRecording.h"
#include "export/CaptureLibrary.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// A clip's view side: the time written with its first picture is that of the
// picture captured, and the pass, not each clip, decides the play mode.
class ClipHost final : public AviRecordingHost {
 public:
  void SetPlayMode(PlayMode) override {}
  void EnableAviChoices(bool) override {}
  RecTime CurrentFrameTime() const override {
    std::lock_guard guard(lock_);
    return time_;
  }
  void PostAviStop() override {}
  void SetTime(const RecTime& t) {
    std::lock_guard guard(lock_);
    time_ = t;
  }

 private:
  // RecTime is copied as a whole under the lock, so a reader on another thread cannot see half of
  // an update; mutable because CurrentFrameTime is const.
  mutable std::mutex lock_;
  RecTime time_{};
};

}  // namespace

// The recording is built from references to library and host, so it is declared after them: it is
// constructed last and destroyed first.
struct MultiCameraCapture::Clip {
  Clip(DisplayManager& display, const std::string& folder, int camera_)
      : camera(camera_), recording(library, display, host, folder) {}
  const int camera;
  CaptureLibrary library;
  ClipHost host;
  AviRecording recording;
  // The display thread's; read by the others.
  std::atomic<bool> opened{false};
  // Set once the camera's pictures have passed the end of the window, and final: an earlier time
  // seen later does not reopen the clip. The file itself is completed by Close.
  std::atomic<bool> closed{false};
};

MultiCameraCapture::MultiCameraCapture(DisplayFrameRenderer& display) : display_(display) {}

MultiCameraCapture::~MultiCameraCapture() { Close(); }

bool MultiCameraCapture::Start(DisplayManager& display, const std::string& folder, const std::vector<CameraClip>& clips,
                               int rate, uint32_t limitMb, std::optional<int64_t> from, std::optional<int64_t> to,
                               const AviChoices& style) {
  // Refused once a start has succeeded. After a failed one armed_ is still false, so another
  // attempt is possible.
  if (armed_.load()) return false;
  from_ = from;
  to_ = to;
  for (const CameraClip& choice : clips) {
    auto clip = std::make_unique<Clip>(display, folder, choice.camera);
    AviChoices choices = style;
    // The shared style is copied for each clip, and its camera, rate, size and file name are then
    // overwritten with the clip's own.
    choices.camera = choice.camera;
    choices.number = rate;
    choices.sizeMb = limitMb;
    choices.fileName = choice.fileName;
    choices.withCurrentPicture = false;
    if (!clip->recording.Start(choices)) {
      // Nothing is in them yet: closing removes them.
      for (auto& made : clips_) made->recording.Close();
      clips_.clear();
      return false;
    }
    clips_.push_back(std::move(clip));
  }
  armed_.store(true, std::memory_order_release);
  return true;
}

bool MultiCameraCapture::IsRecording() const {
  if (!armed_.load(std::memory_order_acquire)) return false;
  for (const auto& clip : clips_)
    if (clip->recording.IsRecording()) return true;
  return false;
}

// A clip is done either because Capture closed it after its window or because its recording
// stopped by itself. With an empty list this is true as soon as Start has returned; before Start
// it is false.
bool MultiCameraCapture::Finished() const {
  if (!armed_.load(std::memory_order_acquire)) return false;
  for (const auto& clip : clips_)
    if (!clip->closed.load() && clip->recording.IsRecording()) return false;
  return true;
}

// The clips stay in the list, so Outcomes still finds their paths and counts.
void MultiCameraCapture::Close() {
  if (!armed_.load(std::memory_order_acquire)) return;
  for (auto& clip : clips_) clip->recording.Close();
}

std::vector<ClipOutcome> MultiCameraCapture::Outcomes() const {
  std::vector<ClipOutcome> out;
  if (!armed_.load(std::memory_order_acquire)) return out;
  for (const auto& clip : clips_)
    out.push_back({clip->camera, clip->library.LastPath(), clip->recording.FramesWritten(), clip->recording.Failed(),
                   clip->recording.Clip()});
  return out;
}

bool MultiCameraCapture::ShowRecorderPicture(const uint8_t* record, int32_t size) {
  // The display must store the picture before Capture runs, since the recordings work on that same
  // display. A picture it refuses reaches no clip.
  if (!display_.ShowRecorderPicture(record, size)) return false;
  Capture(RecTimeOf(FrameHeader::FromBytes(record)), display_.LastShown());
  return true;
}

bool MultiCameraCapture::ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info,
                                                    const uint8_t* pixels, size_t pixelBytes,
                                                    const DecodedPictureWork* work) {
  if (!display_.ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work)) return false;
  Capture(RecTimeOf(FrameHeader::FromBytes(record)), display_.LastShown());
  return true;
}

bool MultiCameraCapture::ShowBlockStreamBlock(const uint8_t* block, int32_t size) {
  if (!display_.ShowBlockStreamBlock(block, size)) return false;
  Capture(RecTimeOf(RvdeBlockHeader::FromBytes(block)), display_.LastShown());
  return true;
}

bool MultiCameraCapture::ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock,
                                                   const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes,
                                                   const DecodedPictureWork* work) {
  if (!display_.ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels, pixelBytes, work)) return false;
  // Each channel's clip takes its picture as soon as the channel is stored.
  Capture(RecTimeOf(RvdeBlockHeader::FromBytes(header)), ChannelMask{1} << channel);
  return true;
}

void MultiCameraCapture::Capture(const RecTime& t, ChannelMask drawn) {
  if (!armed_.load(std::memory_order_acquire)) return;
  const int64_t time = CalendarSeconds(t);
  for (auto& clip : clips_) {
    // (A block without the camera's picture adds nothing to its clip, so its
    // size limit, tested after each picture written, has nothing new to test.)
    if (clip->closed.load() || clip->camera >= 32 || !((drawn >> clip->camera) & 1)) continue;
    // Both ends belong to the window: with from 100 and to 200, a picture at 99 is passed over,
    // 100 opens the clip, 200 is still taken and 201 closes it. As this test comes first, a clip
    // whose first picture is already past the end closes without taking any.
    if (to_ && time > *to_) {
      clip->closed.store(true);
      continue;
    }
    if (!clip->opened.load()) {
      // Tested only until the clip has opened; a later picture whose time falls before from is
      // still taken.
      if (from_ && time < *from_) continue;
      clip->opened.store(true);
    }
    // Set before the capture, so that the recording finds this picture's time when it asks its
    // host.
    clip->host.SetTime(t);
    clip->recording.CaptureFrame(true);
  }
}

}  // namespace varnel
