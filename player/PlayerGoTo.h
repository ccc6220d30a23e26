#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backup/BackupSet.h"
#include "backup/GoToTime.h"
#include "platform/ui/Messages.h"
#include "player/BackgroundIndex.h"
#include "player/GoToTimeDialog.h"
#include "player/TimelineWindow.h"
#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

class PlaybackEngine;

// What going to a time asks of the view that holds it. User-interface thread.
class GoToHost {
 public:
  virtual ~GoToHost() = default;
  virtual HWND GoToOwner() const = 0;  // the view's window
  virtual PlaybackEngine& GoToEngine() = 0;
  // The transport takes input (no dialog holds the panel).
  virtual bool TransportTakesInput() const = 0;
  virtual ChannelMask ShownCameras() const = 0;
  virtual RecTime RecordingStart() const = 0;
  virtual RecTime RecordingEnd() const = 0;
  virtual RecTime CurrentFrameTime() const = 0;
  // Clears the pictures shown before a seek, as the slider's seek does.
  virtual void ClearPicturesForSeek() = 0;
  // A line in the panel's free area (empty: cleared).
  virtual void ShowGoToStatus(std::u16string_view text) = 0;
  // A message box (or the test's stand-in).
  virtual void Tell(const std::u16string& text) = 0;
};

// The examiner's way through the open recording: the survey built in the
// background after each opening (BackgroundIndex, progress in the panel's
// free area), Ctrl+G asking for a date-time (GoToTimeDialog) and the
// coverage timeline (TimelineWindow, Ctrl+T), whose click goes to a time.
// Going to a time takes the slider's path: pause (and let it settle when
// something played), the slider seek to the record found, a step forward,
// and, for a record the slider cannot address, as many steps more as the
// pictures between (the tool's --at does the same). User-interface thread.
class PlayerGoTo {
 public:
  // Posted by the survey's thread to the view's window.
  static constexpr UINT kIndexMessage = WM_USER + 920;
  static constexpr uintptr_t kSettleTimerId = 3020;
  static constexpr uintptr_t kStepTimerId = 3021;
  static constexpr uint32_t kStepPollMs = 5;

  explicit PlayerGoTo(GoToHost& host) : host_(host) {}
  PlayerGoTo(const PlayerGoTo&) = delete;
  PlayerGoTo& operator=(const PlayerGoTo&) = delete;

  // A recorder backup opened: its survey starts.
  void RecordingOpened(const BackupSet& set, int cameraCount);
  // A block-stream file opened (its scan's first and last block and its
  // slider's length): the survey of its blocks starts.
  void BlockStreamOpened(const std::string& path, uint32_t first, uint32_t last, uint32_t length);
  // An opening begins: a move under way or waiting for the survey ends, the
  // dialog goes; the survey and the timeline stay for the recording open.
  void OpeningBegins();
  // The opening was refused: the recording open is still the one surveyed.
  void OpeningFailed() { ShowStatus(); }
  // Another recording was accepted, or the view goes: the survey stops, the windows go.
  void Forget();
  void Teardown();

  // Ctrl+G: the dialog, the picture shown (or the recording's start) as its text.
  void AskForTime();
  // Goes to the first picture at or after the time (a time alone: on the
  // recording's first day). Says why when it cannot; before the survey is
  // complete the request waits for it. false when it was refused.
  bool GoTo(const RecTime& wanted);
  // The dialog's answer; false keeps the dialog for a correction.
  bool GoToText(const std::u16string& text);
  // Ctrl+T: shows or hides the timeline.
  void ToggleTimeline();
  // A click on the status line once the survey is complete: its left half
  // asks for a time, its right half toggles the timeline. false when not taken.
  bool OnStatusClick(bool leftHalf);

  // The view's window procedure hands these over.
  void OnIndexMessage();
  bool OnTimer(uintptr_t id);

  // For tests and benchmarks.
  bool SurveyReady() const { return survey_ != nullptr; }
  bool Surveying() const { return surveying_; }
  // A go-to settling, stepping, or waiting for the survey.
  bool Busy() const { return settling_ || stepsLeft_ > 0 || pending_.has_value(); }
  const BackgroundIndex::Survey* Survey() const { return survey_.get(); }
  std::optional<GoToTarget> LastTarget() const { return last_; }
  TimelineWindow& Timeline() { return timeline_; }
  GoToTimeDialog& Dialog() { return dialog_; }

 private:
  void Start(const GoToTarget& target);
  void Seek();
  void CancelMove();
  void ShowStatus();
  void Surveying(const std::function<void(const std::function<void()>&)>& start);
  // The way to the first picture at or after wanted of the cameras shown.
  GoToTarget Resolve(const RecTime& wanted) const;

  GoToHost& host_;
  BackgroundIndex index_;
  bool surveying_ = false;
  std::unique_ptr<BackgroundIndex::Survey> survey_;
  std::shared_ptr<const TimelineDrawing> drawing_;
  GoToTimeDialog dialog_;
  TimelineWindow timeline_;
  std::optional<RecTime> pending_;
  std::optional<GoToTarget> last_;
  GoToTarget target_;
  bool settling_ = false;
  long stepsLeft_ = 0;
};

}  // namespace varnel
