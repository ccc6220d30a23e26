#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "playback/PlayMode.h"
#include "display/DisplayManager.h"
#include "playback/PlaybackState.h"
#include "export/CaptureLibrary.h"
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
};

// A clip as it was completed: what its export record tells.
struct AviClip {
  std::string path;
  int camera = 0;  // 0..15
  RecTime first{}, last{};  // the times of its first and last picture
  uint32_t frames = 0;
  int rate = 0;          // pictures per second
  uint32_t limitMb = 0;  // the size limit
  bool failed = false;   // a picture was lost (see Failed())
};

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
  // (false): the picture appended, then the size limit tested.
  void CaptureFrame(bool captured);
  // Any thread (teardown, window close, a signal, another recording opened):
  // the file completed and the recording over, with nothing else touched.
  void Close();

  bool IsRecording() const { return recording_.load(); }
  int Camera() const { return camera_.load(); }
  uint32_t RecordedBytes() const;
  uint32_t RecordLimitBytes() const;
  // Pictures written to the file of the last start.
  uint32_t FramesWritten() const;
  // Whether the file of the last start lost a picture or could not be
  // completed (a full disk, a write error): it is not a whole clip.
  bool Failed() const;
  // Told of each clip completed, on whichever thread completed it (the
  // display thread at the size limit); it must not wait. Set before recording.
  std::function<void(const AviClip&)> onClipComplete;

 private:
  unsigned WritePicture(int cameraArgument);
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
};

}  // namespace varnel
