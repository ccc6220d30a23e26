/*
 * Takes a wanted time from the dialog or the timeline to a picture on the screen. An opening
 * starts a background survey, whose posted messages lead to OnIndexMessage; until it is complete,
 * a request waits in pending_. GoTo then resolves the time to a slider position, Start pauses the
 * engine if needed, Seek moves it, and OnTimer takes the remaining steps. The state has no locks
 * because the survey's thread only posts messages and leaves the rest to the user-interface
 * thread.
 */
#include "player/PlayerGoTo.h"

#include "backup/RecordSeek.h"
#include "platform/TextUnits.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "playback/PassResult.h"
#include "playback/PlaybackEngine.h"
#include "player/ExtraWindowPlace.h"
#include "player/PlayerMessages.h"
#include "records/RecTimeText.h"

namespace varnel {
namespace {

std::u16string Text(const RecTime& t) { return ToUtf16(FormatRecTime(t)); }

}  // namespace

void PlayerGoTo::RecordingOpened(const BackupSet& set, int cameraCount) {
  Surveying([&](const std::function<void()>& notify) { index_.Start(set, cameraCount, notify); });
}

void PlayerGoTo::BlockStreamOpened(const std::string& path, uint32_t first, uint32_t last, uint32_t length) {
  Surveying([&](const std::function<void()>& notify) { index_.StartBlockStream(path, first, last, length, notify); });
}

// Forget comes first so that the old survey, its windows and any move are gone before the new one
// begins; surveying_ is then set again for the messages to come.
void PlayerGoTo::Surveying(const std::function<void(const std::function<void()>&)>& start) {
  Forget();
  surveying_ = true;
  const HWND window = host_.GoToOwner();
  // The callback captures the window handle alone, not this, so the survey's thread touches none
  // of the members.
  start([window] { PostMessage(window, kIndexMessage, 0, 0); });
  ShowStatus();
}

// Needs survey_ to be set; GoTo checks that first. The target can lie later than the wanted time,
// as it is the first match at or after it.
GoToTarget PlayerGoTo::Resolve(const RecTime& wanted) const {
  if (!survey_->blockStream)
    return ResolveGoTo(survey_->survey.index, survey_->set, survey_->cameraCount, wanted, host_.ShownCameras());
  // A block stream's block is reached by the slider alone: its seek starts the block search right on it.
  GoToTarget target;
  const BlockStreamSurvey& blocks = survey_->blocks;
  if (blocks.blocks.empty()) return target;
  const int64_t value = CalendarSeconds(wanted);
  if (value < CalendarSeconds(host_.RecordingStart())) {
    // A time past the last block of the cameras shown gives After, even if another camera has
    // later blocks. The mask 0xF keeps the lowest four camera bits.
    target.place = TimePlace::Before;
  } else if (const SurveyedBlock* block = FirstBlockAtOrAfter(blocks, value, host_.ShownCameras() & 0xF)) {
    target.place = TimePlace::Inside;
    target.fraction = BlockStreamFractionForBlock(survey_->length, block->offset);
    target.time = RecTimeOfCalendarSeconds(block->time);
    target.offset = block->offset;
  } else {
    target.place = TimePlace::After;
  }
  return target;
}

void PlayerGoTo::OpeningBegins() {
  CancelMove();
  pending_.reset();
  dialog_.Hide();
}

void PlayerGoTo::Forget() {
  CancelMove();
  index_.Stop();
  surveying_ = false;
  survey_.reset();
  drawing_.reset();
  pending_.reset();
  timeline_.Hide();
  timeline_.SetDrawing(nullptr);
  dialog_.Hide();
  host_.ShowGoToStatus(u"");
}

void PlayerGoTo::Teardown() {
  Forget();
  timeline_.Destroy();
  dialog_.Destroy();
}

void PlayerGoTo::ShowStatus() {
  if (surveying_) {
    // Progress counts in thousandths: 437 is shown as 43 %.
    std::u16string text = u"Time index " + ToUtf16(std::to_string(index_.Progress() / 10)) + u" %";
    if (pending_) text += u" - then to " + Text(*pending_);
    host_.ShowGoToStatus(text);
  } else if (survey_) {
    host_.ShowGoToStatus(u"Ctrl+G: go to a time     Ctrl+T: timeline");
  }
}

void PlayerGoTo::OnIndexMessage() {
  if (!surveying_) return;  // a message of a survey since stopped
  timeline_.SetProgress(index_.Progress());
  // The message carries no data, so the state is read from index_. A message left over from an
  // earlier survey therefore does no more than refresh the progress or pick up a finished result
  // early.
  if (index_.Running()) {
    ShowStatus();
    return;
  }
  surveying_ = false;
  survey_ = index_.TakeReady();
  // The survey ended without a result: the waiting request is dropped and the status line cleared.
  if (!survey_) {
    pending_.reset();
    host_.ShowGoToStatus(u"");
    return;
  }
  drawing_ = std::make_shared<TimelineDrawing>(
      survey_->survey.coverage, survey_->survey.anomalies,
      FormatRecTime(host_.RecordingStart()) + " to " + FormatRecTime(host_.RecordingEnd()));
  timeline_.SetDrawing(drawing_);
  // Taller with its rows than with its progress line: placed again to stay whole on the screen.
  if (timeline_.IsShown()) {
    RECT shown;
    GetWindowRect(timeline_.Window(), &shown);
    const SIZE size{shown.right - shown.left, timeline_.Height()};
    const POINT at = PlaceBesideWindow(host_.GoToOwner(), size);
    MoveWindow(timeline_.Window(), at.x, at.y, size.cx, size.cy, true);
  }
  ShowStatus();
  // pending_ is emptied before the call, and surveying_ is already false, so GoTo resolves the
  // time now instead of queuing it again.
  if (const std::optional<RecTime> wanted = std::exchange(pending_, std::nullopt)) GoTo(*wanted);
}

void PlayerGoTo::AskForTime() {
  if (!host_.TransportTakesInput()) return;
  if (!surveying_ && !survey_) {
    host_.Tell(u"Going to a time needs an open recording.");
    return;
  }
  // A year of 0 means there is no frame time to offer, so the recording's start is used.
  const RecTime shown = host_.CurrentFrameTime();
  RECT view;
  GetWindowRect(host_.GoToOwner(), &view);
  dialog_.Show(host_.GoToOwner(), view.left + 40, view.top + 40, Text(shown.year ? shown : host_.RecordingStart()),
               [this](const std::u16string& text) { return GoToText(text); });
}

bool PlayerGoTo::GoToText(const std::u16string& text) {
  const std::optional<RecTime> wanted = ParseAtTime(ToUtf8(text));
  if (!wanted) {
    host_.Tell(u"\"" + text + u"\" is not a time: write YYYY-MM-DD hh:mm:ss, or hh:mm:ss alone.");
    return false;
  }
  return GoTo(*wanted);
}

bool PlayerGoTo::GoTo(const RecTime& asked) {
  if (!host_.TransportTakesInput()) return false;
  const RecTime wanted = OnRecordingDay(asked, host_.RecordingStart(), host_.RecordingEnd());
  if (surveying_) {
    // The index is nearly always there within a second or two: the request waits.
    pending_ = wanted;
    ShowStatus();
    return true;
  }
  if (!survey_) {
    host_.Tell(u"Going to a time needs an open recording.");
    return false;
  }
  const GoToTarget target = Resolve(wanted);
  if (target.place != TimePlace::Inside) {
    const char16_t* where = target.place == TimePlace::Before  ? u"before"
                            : target.place == TimePlace::After ? u"after"
                                                               : u"outside";
    host_.Tell(Text(wanted) + u" is " + where + u" the recording (" + Text(host_.RecordingStart()) + u" to " +
               Text(host_.RecordingEnd()) + u").");
    return false;
  }
  Start(target);
  return true;
}

// A new target may arrive while an earlier move still settles or steps, so that move's timers are
// ended before target_ changes under them.
void PlayerGoTo::Start(const GoToTarget& target) {
  CancelMove();
  target_ = target;
  last_ = target;
  PlaybackEngine& engine = host_.GoToEngine();
  if (IsIdleMode(engine.GetPlayMode())) {
    Seek();
    return;
  }
  // As the slider does: the pause settles before the seek.
  settling_ = true;
  engine.SetPlayMode(PlayMode::Pause);
  SetTimer(host_.GoToOwner(), kSettleTimerId, kSeekSettleMs, nullptr);
}

// The seek is requested before StepForward so that the step shows the record sought. With
// picturesBefore at 3, this step is followed by three more from the timer, four in all; with 0 no
// timer is set.
void PlayerGoTo::Seek() {
  PlaybackEngine& engine = host_.GoToEngine();
  engine.RequestSliderSeek(target_.fraction);
  host_.ClearPicturesForSeek();
  engine.SetPlayMode(PlayMode::StepForward);
  stepsLeft_ = target_.picturesBefore;
  if (stepsLeft_ > 0) SetTimer(host_.GoToOwner(), kStepTimerId, kStepPollMs, nullptr);
}

// settling_ and a positive stepsLeft_ tell which timer is running, so they are read before they
// are reset.
void PlayerGoTo::CancelMove() {
  if (settling_) KillTimer(host_.GoToOwner(), kSettleTimerId);
  if (stepsLeft_ > 0) KillTimer(host_.GoToOwner(), kStepTimerId);
  settling_ = false;
  stepsLeft_ = 0;
}

bool PlayerGoTo::OnTimer(uintptr_t id) {
  if (id == kSettleTimerId) {
    KillTimer(host_.GoToOwner(), kSettleTimerId);
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick can arrive after
    // CancelMove; the flag keeps it from seeking.
    if (!settling_) return true;
    settling_ = false;
    Seek();
    return true;
  }
  if (id != kStepTimerId) return false;
  PlaybackEngine& engine = host_.GoToEngine();
  const PlayMode mode = engine.GetPlayMode();
  if (mode == PlayMode::StepForward) return true;  // the step before is still under way
  if (mode != PlayMode::Pause || stepsLeft_ <= 0) {
    CancelMove();  // the user took over
    return true;
  }
  engine.SetPlayMode(PlayMode::StepForward);
  // The count drops as a step is issued, not when it ends, so Busy() can turn false while the last
  // step is still under way.
  if (--stepsLeft_ == 0) KillTimer(host_.GoToOwner(), kStepTimerId);
  return true;
}

bool PlayerGoTo::OnStatusClick(bool leftHalf) {
  // survey_ is null while a survey runs, so clicks on the progress text are not taken.
  if (!survey_ || !host_.TransportTakesInput()) return false;
  if (leftHalf) AskForTime();
  else ToggleTimeline();
  return true;
}

void PlayerGoTo::ToggleTimeline() {
  if (timeline_.IsShown()) {
    timeline_.Hide();
    return;
  }
  if (!surveying_ && !survey_) {
    host_.Tell(u"The timeline needs an open recording.");
    return;
  }
  RECT view;
  GetWindowRect(host_.GoToOwner(), &view);
  // During a survey drawing_ is null and the progress set next is what counts; OnIndexMessage
  // supplies the drawing later, even to a timeline already shown.
  timeline_.SetDrawing(drawing_);
  timeline_.SetProgress(index_.Progress());
  const int32_t width = view.right - view.left;
  const POINT at = PlaceBesideWindow(host_.GoToOwner(), SIZE{width, timeline_.Height()});
  timeline_.Show(
      host_.GoToOwner(), at.x, at.y, width, [this](const RecTime& t) { GoTo(t); },
      [this]() -> std::optional<RecTime> { return host_.CurrentFrameTime(); });
}

}  // namespace varnel
