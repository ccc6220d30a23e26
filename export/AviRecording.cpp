/*
 * Records one camera's pictures into a clip through the capture library. Start creates the file
 * and resets the counters, CaptureFrame appends pictures until the size limit is passed, and
 * CloseFile completes the file and yields the AviClip that Announce hands on. WritePicture,
 * KeepTime and CloseFile expect lock_ to be held by their caller. Play mode changes, PostAviStop
 * and onClipComplete run after the lock is released, because they may lead back into methods that
 * take it and std::mutex is not recursive.
 */
#include "export/AviRecording.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "export/EvidenceNames.h"
#include "export/ExportFolder.h"

namespace varnel {

RecTime FrameTimeOf(const FrameInformation& f) {
  auto word = [](const std::atomic<int32_t>& v) { return static_cast<uint16_t>(v.load()); };
  return RecTime{word(f.year), word(f.month), 0, word(f.day), word(f.hour), word(f.minute), word(f.second), 0};
}

namespace {
// Measured between picture times, not as frames over rate: 10:00:00 to 10:00:05 gives 5, a single
// picture gives 0.
int64_t SpanSeconds(const AviClip& clip) { return CalendarSeconds(clip.last) - CalendarSeconds(clip.first); }
}  // namespace

std::vector<std::pair<std::string, std::string>> ClipRecordSettings(const AviClip& clip) {
  std::vector<std::pair<std::string, std::string>> settings{{"rate", std::to_string(clip.rate)},
                                                            {"limit", std::to_string(clip.limitMb)}};
  settings.push_back({"timing", clip.keepsRecordingTime ? "recording time" : "each picture once"});
  settings.push_back({"span", std::to_string(SpanSeconds(clip)) + " s"});
  settings.push_back({"pictures", std::to_string(clip.pictures)});
  settings.push_back({"held", std::to_string(clip.held)});
  settings.push_back({"passedOver", std::to_string(clip.passedOver)});
  return settings;
}

// Returns bare members without braces, for the caller to put inside an object. The values are
// numbers and fixed words, so nothing needs escaping.
std::string ClipJsonMembers(const AviClip& clip) {
  return "\"pictures\":" + std::to_string(clip.pictures) + ",\"span\":" + std::to_string(SpanSeconds(clip)) +
         ",\"held\":" + std::to_string(clip.held) + ",\"passedOver\":" + std::to_string(clip.passedOver) +
         ",\"timing\":\"" + (clip.keepsRecordingTime ? "recording" : "as-shown") + "\"";
}

AviRecording::AviRecording(AviCapture& library, DisplayManager& display, AviRecordingHost& host, std::string folder)
    : library_(library), display_(display), host_(host), folder_(std::move(folder)) {}

AviRecording::~AviRecording() { Close(); }

// Returns the bytes the file grew by, held frames included. 0 can mean no decoded picture, a
// picture passed over or a failure; only a failure sets failed_.
unsigned AviRecording::WritePicture(int cameraArgument, const RecTime* shown) {
  const int camera = camera_.load();
  // A camera no picture of has been decoded has only the background to give.
  if (!display_.Cameras().HoldsPicture(camera)) return 0;
  const RecTime frameTime = shown ? *shown : host_.CurrentFrameTime();
  unsigned held = 0;
  // Must come before the capture call, since held frames repeat the previous picture and have to
  // precede this one in the file.
  if (!KeepTime(frameTime, held)) return 0;
  const AnsiText text = CaptureTimeText(frameTime);
  OwnedBitmap picture = display_.MakeCameraBitmap(withOverlay_ ? 1 : 0, camera);
  if (!picture) {
    failed_ = true;
    return 0;
  }
  BITMAPINFO info{};
  display_.Cameras().GetPicture(camera, info);
  const HDC dc = display_.Surface().AcquireDC();
  // A bitmap's biHeight is negative when its rows run top-down, so its absolute value is passed.
  const unsigned grown = library_.CapScr2Avi(dc, picture.Get(), info.bmiHeader.biWidth,
                                             std::abs(info.bmiHeader.biHeight), text.c_str(), 1, cameraArgument);
  display_.Surface().ReleaseDC(dc);
  if (grown) {
    // KeepTime holds frames only once framesWritten_ is above 0, so the count is still 0 at the
    // first picture.
    if (framesWritten_++ == 0) clip_.first = frameTime;
    ++clip_.pictures;
    clip_.last = frameTime;
  } else {
    failed_ = true;
  }
  return grown ? grown + held : 0;
}

// Without a clock every picture is taken. If the library stamps times, each picture gets its own
// and no frame is held or passed over. Otherwise time is cut into slots of one frame: at rate 10,
// 450 ms is slot 4 (450 * 10 / 1000). With nextSlot_ at 5 the picture is passed over; at 2, two
// frames are held for slots 2 and 3, the picture takes slot 4 and nextSlot_ becomes 5.
bool AviRecording::KeepTime(const RecTime& t, unsigned& grown) {
  if (!clock_) return true;
  const int64_t ms = clock_->Place(CalendarSeconds(t));
  if (library_.StampsPictureTimes()) {
    library_.SetPictureTime(ms);
    return true;
  }
  const int64_t slot = ms * clip_.rate / 1000;
  if (framesWritten_ > 0 && slot < nextSlot_) {
    ++clip_.passedOver;
    return false;
  }
  if (framesWritten_ > 0 && slot > nextSlot_) {
    const auto count = static_cast<unsigned>(std::min<int64_t>(slot - nextSlot_, std::numeric_limits<uint32_t>::max()));
    grown = library_.HoldLastPicture(count);
    if (!grown) {
      failed_ = true;
      return false;
    }
    framesWritten_ += count;
    clip_.held += count;
  }
  nextSlot_ = slot + 1;
  return true;
}

bool AviRecording::Start(const AviChoices& choices) {
  // Takes lock_ itself, so it can serve only the checks before the locked block; failures inside
  // that block set startProblem_ directly.
  const auto refuse = [this](std::string why) {
    std::lock_guard guard(lock_);
    startProblem_ = std::move(why);
    return false;
  };
  // 4095 is the largest size whose byte count fits in 32 bits: 4095 << 20 is 4293918720, while
  // 4096 << 20 would wrap to 0.
  if (choices.camera < 0 || choices.camera >= 16 || choices.number < 1 || choices.number > 30 || choices.sizeMb == 0 ||
      choices.sizeMb > 4095)
    return refuse("the camera, rate or size chosen is out of range");
  if (folder_.empty()) return refuse("there is no export folder (HOME is not set)");
  CreateExportFolder(folder_);
  const AnsiText folder = AnsiText::FromUtf8(folder_);
  AnsiText name = choices.fileName.empty() ? AviFileName(choices.camera, host_.CurrentFrameTime())
                                           : AnsiText::FromUtf8(choices.fileName);
  // Only a generated name has its four-character ending replaced; a name given by the caller is
  // used as it stands, even for MP4.
  if (choices.fileName.empty() && choices.mp4) {
    std::string named(name.view());
    name = AnsiText::FromUtf8(named.substr(0, named.size() - 4) + ".mp4");
  }
  // AnsiText cuts a text at 259 bytes, so a difference means the path was shortened and the clip
  // would go to another folder.
  if (folder.view() != folder_) return refuse(folder_ + ": a name the capture library cannot take");
  {
    std::lock_guard guard(lock_);
    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    if (!library_.CreateNewBackupFile(folder.c_str(), name.c_str(), static_cast<unsigned char>(choices.number), 0)) {
      // The creation's own call set errno (a folder that cannot be made or written, a full disk).
      const int error = errno;
      startProblem_ = folder_ + ": " + (error ? std::strerror(error) : "a new clip cannot be created there");
      return false;
    }
    startProblem_.clear();
    // Has to be set before WritePicture below, which reads the camera from camera_ and passes its
    // argument only to the library.
    camera_.store(choices.camera);
    recordLimitBytes_ = choices.sizeMb << 20;
    framesWritten_ = 0;
    failed_ = false;
    clip_ = AviClip{{}, choices.camera, {}, {}, 0, choices.number, choices.sizeMb};
    clip_.keepsRecordingTime = choices.keepRecordingTime;
    // The clock gets the frame length in whole milliseconds: 100 for 10 pictures a second, 33 for
    // 30.
    if (choices.keepRecordingTime) clock_.emplace(1000 / choices.number);
    else clock_.reset();
    nextSlot_ = 0;
    withOverlay_ = choices.withOverlay;
    errno = 0;
    recordedBytes_ = choices.withCurrentPicture ? WritePicture(choices.camera) : 0;
    // A decoded picture to write and none written: the file cannot take it.
    if (choices.withCurrentPicture && recordedBytes_ == 0 && display_.Cameras().HoldsPicture(choices.camera)) {
      // A clip without a picture is never named, so nothing is left of it.
      const int error = errno;
      // errno is copied before this call, which could overwrite it.
      library_.CapCloseAvi();
      startProblem_ = folder_ + "/" + std::string(name.view()) + ": " +
                      (error ? std::strerror(error) : "the first picture cannot be written");
      return false;
    }
    // Set last, under the lock, so CaptureFrame adds nothing until the first picture is settled.
    recording_.store(true);
  }
  host_.SetPlayMode(PlayMode::Play);
  return true;
}

std::string AviRecording::StartProblem() const {
  std::lock_guard guard(lock_);
  return startProblem_;
}

void AviRecording::Stop() {
  // A pause while recording comes back here through the engine; the file is
  // closed by whichever call gets to it first.
  host_.SetPlayMode(PlayMode::Pause);
  Close();
  host_.EnableAviChoices(true);
}

void AviRecording::CaptureFrame(bool captured, const RecTime* shown) {
  std::optional<AviClip> clip;
  {
    std::lock_guard guard(lock_);
    // Tested under the lock, as Close may have ended the recording while this thread waited for
    // it.
    if (!recording_.load()) return;
    if (captured) {
      // Summed in 64 bits and capped at the 32-bit maximum, which is still above the largest limit
      // Start accepts, so the test below holds even then.
      const uint64_t total = uint64_t{recordedBytes_} + WritePicture(camera_.load(), shown);
      recordedBytes_ = static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
    }
    // A file of exactly the limit goes on: at 10 MB, 10485760 bytes continue and one more ends the
    // clip. The picture that passes the limit stays in it.
    if (recordedBytes_ <= recordLimitBytes_) return;
    // Completed here, at once, so that no later picture passes the limit.
    clip = CloseFile();
    // Cleared only after CloseFile, which reads recording_ to tell a live recording from one
    // already closed.
    recording_.store(false);
  }
  Announce(clip);
  host_.PostAviStop();
}

void AviRecording::Close() {
  std::optional<AviClip> clip;
  {
    std::lock_guard guard(lock_);
    clip = CloseFile();
    recording_.store(false);
  }
  Announce(clip);
}

std::optional<AviClip> AviRecording::CloseFile() {
  // Once the recording is over its file is closed already: the second close
  // (the limit, then the stop) finds nothing to complete.
  const bool holdsPictures = recording_.load() && framesWritten_ > 0;
  const bool completed = library_.CapCloseAvi() == 1;
  // A close that completes nothing counts as a failure only if a live recording had frames in it,
  // so repeated calls to Close do no harm to failed_.
  if (!completed && holdsPictures) failed_ = true;
  if (!completed || !holdsPictures) return std::nullopt;
  AviClip clip = clip_;
  // Read after the close, because the clip gets its name only once complete.
  clip.path = library_.LastPath();
  clip.frames = framesWritten_;
  clip.failed = failed_;
  return clip;
}

void AviRecording::Announce(const std::optional<AviClip>& clip) {
  if (clip && onClipComplete) onClipComplete(*clip);
}

bool AviRecording::Failed() const {
  std::lock_guard guard(lock_);
  return failed_;
}

uint32_t AviRecording::RecordedBytes() const {
  std::lock_guard guard(lock_);
  return recordedBytes_;
}

uint32_t AviRecording::FramesWritten() const {
  std::lock_guard guard(lock_);
  return framesWritten_;
}

// Usable during a recording too, giving the counts so far. The path stays empty, since CloseFile
// sets it only on the copy it returns.
AviClip AviRecording::Clip() const {
  std::lock_guard guard(lock_);
  AviClip clip = clip_;
  clip.frames = framesWritten_;
  clip.failed = failed_;
  return clip;
}

// Stays at the last clip's limit after it ends; 0 until a Start has created a file.
uint32_t AviRecording::RecordLimitBytes() const {
  std::lock_guard guard(lock_);
  return recordLimitBytes_;
}

}  // namespace varnel
