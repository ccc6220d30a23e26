#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/DisplayManager.h"
#include "export/CaptureLibrary.h"
#include "export/ClipClock.h"
#include "playback/PlayMode.h"
#include "playback/PlaybackState.h"
#include "records/RecTime.h"

namespace varnel {

// What a recording asks of the player view.
class AviRecordingHost {
 public:
  virtual ~AviRecordingHost() = default;
  // User-interface thread.
  virtual void SetPlayMode(PlayMode mode) = 0;
  virtual void EnableAviChoices(bool enable) = 0;
  // The time of the picture being captured (any thread).
  virtual RecTime CurrentFrameTime() const = 0;
  // The display thread's size stop has completed the file: the rest of the
  // stop (pause, the dialog's choices back) is to run on the user-interface
  // thread. Posted, never waited for, as that thread may be waiting for the
  // display thread.
  virtual void PostAviStop() = 0;
};

// The time of the record last loaded, as the capture and print texts show it.
RecTime FrameTimeOf(const FrameInformation& frame);

// The dialog's choices: camera 0..15, pictures per second 1..30, size limit.
struct AviChoices {
  int camera = 0;
  int number = 10;
  uint32_t sizeMb = 10;
  std::string fileName;  // empty: CAMnn_date_time.avi of the camera and the picture's time
  // false: the clip's first picture is that of the first capture (a pass
  // that records several cameras starts before their pictures are shown).
  bool withCurrentPicture = true;
  // true: each second of the recording is a second of the clip, a picture
  // held or passed over to keep to number frames a second; false: every
  // picture once, as it is shown, number of them to the clip's second.
  bool keepRecordingTime = true;
  // Whether the picture carries its camera's title and time, as shown.
  bool withOverlay = true;
  // H.264 in MP4 (CAMnn_date_time.mp4 when fileName is empty) instead of AVI.
  bool mp4 = false;
};

// A clip as it was completed: what its export record tells.
struct AviClip {
  std::string path;
  int camera = 0;           // 0..15
  RecTime first{}, last{};  // the times of its first and last picture
  uint32_t frames = 0;
  int rate = 0;          // pictures per second
  uint32_t limitMb = 0;  // the size limit
  bool failed = false;   // a picture was lost (see Failed())
  bool keepsRecordingTime = true;
  uint32_t held = 0;        // frames that repeat the picture before, to keep the time
  uint32_t passedOver = 0;  // pictures left out: more came than the rate holds
  uint32_t pictures = 0;    // the recording's pictures in the clip
};

// What a clip's export record says of how it was made: rate, limit, timing,
// the recorded span and the frames held and pictures passed over.
std::vector<std::pair<std::string, std::string>> ClipRecordSettings(const AviClip& clip);
// The same as JSON members for the tool's line: "pictures":N,"span":S,...
std::string ClipJsonMembers(const AviClip& clip);

// Recording one camera's pictures, as they are shown, into an AVI file
// until the user stops it or the file passes its size limit. One lock
// serialises the capture calls and the recording fields between the
// user-interface thread (start, stop) and the display thread (each picture).
class AviRecording {
 public:
  // folder: where the clips go (ExportFolder()).
  AviRecording(AviCapture& library, DisplayManager& display, AviRecordingHost& host, std::string folder);
  ~AviRecording();
  AviRecording(const AviRecording&) = delete;
  AviRecording& operator=(const AviRecording&) = delete;

  // User-interface thread. Opens CAMnn_date_time.avi (named once complete),
  // writes the camera's current picture when the display holds one and
  // switches to play; false (nothing changed) when the file cannot be made,
  // and StartProblem() says why.
  bool Start(const AviChoices& choices);
  // Why the last Start refused, in words: "FOLDER: REASON" with the system's
  // reason; empty after a start that took.
  std::string StartProblem() const;
  // User-interface thread: pause, the file completed, the choices enabled.
  // Also when nothing is recording.
  void Stop();
  // Display thread, after each picture of the recorded camera (captured
  // true) and, in block-stream play, after each block drawn without one
  // (false): the picture appended, then the size limit tested. shown: the
  // picture's own time; null: the host's current frame time.
  void CaptureFrame(bool captured, const RecTime* shown = nullptr);
  // Any thread (teardown, window close, a signal, another recording opened):
  // the file completed and the recording over, with nothing else touched.
  void Close();

  bool IsRecording() const { return recording_.load(); }
  int Camera() const { return camera_.load(); }
  uint32_t RecordedBytes() const;
  uint32_t RecordLimitBytes() const;
  // Frames written to the file of the last start (held ones included).
  uint32_t FramesWritten() const;
  // What the file of the last start holds, as its clip tells it.
  AviClip Clip() const;
  // Whether the file of the last start lost a picture or could not be
  // completed (a full disk, a write error): it is not a whole clip.
  bool Failed() const;
  // Told of each clip completed, on whichever thread completed it (the
  // display thread at the size limit); it must not wait. Set before recording.
  std::function<void(const AviClip&)> onClipComplete;

 private:
  unsigned WritePicture(int cameraArgument, const RecTime* shown = nullptr);
  // Under lock_, before a picture of time t is written: false when it is to
  // be passed over; else the frames that keep the time are written first
  // (their bytes added to grown).
  bool KeepTime(const RecTime& t, unsigned& grown);
  // Under lock_: the library's file completed; a failure to complete one
  // that holds pictures marks the recording failed. The clip, when one was
  // completed.
  std::optional<AviClip> CloseFile();
  void Announce(const std::optional<AviClip>& clip);

  AviCapture& library_;
  DisplayManager& display_;
  AviRecordingHost& host_;
  const std::string folder_;
  mutable std::mutex lock_;
  std::atomic<bool> recording_{false};
  std::atomic<int> camera_{0};
  uint32_t recordLimitBytes_ = 0;
  uint32_t recordedBytes_ = 0;
  uint32_t framesWritten_ = 0;
  bool failed_ = false;
  std::string startProblem_;
  AviClip clip_;
  std::optional<ClipClock> clock_;  // while the recording's time is kept
  int64_t nextSlot_ = 0;            // the clip's next frame, in frames of its rate
  bool withOverlay_ = true;
};

}  // namespace varnel
