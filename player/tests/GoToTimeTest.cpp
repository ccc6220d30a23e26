// Going to a time and the coverage timeline, through the real view, engine,
// display and window layer (offscreen), on writer-made recordings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextUnits.h"
#include "platform/ui/Dialog.h"
#include "player/tests/ViewHost.h"
#include "records/RecTimeText.h"
#include "tests/support/SampleFixture.h"
#include "writer/SampleTime.h"

namespace varnel {
namespace {

using test::SampleFixture;
using test::TestApp;
using test::ViewHost;

// The tests count on these numbers: they ask for times up to 16 seconds after the start and take
// second 15 to lie in the second part.
SampleOptions TwoParts() {
  SampleOptions o;
  o.cameras = 4;
  o.recorderType = 4;
  o.seconds = 20;
  // Few pictures a second: the last seconds of a part lie where the slider
  // cannot address them.
  o.picturesPerSecond = 1;
  o.parts = 2;
  o.grouping = SampleGrouping::Single;
  return o;
}

// Written at the first call and shared by the tests of this process that use it, so no test may
// change the files.
const SampleFixture& Recording() {
  static SampleFixture f(TwoParts());
  return f;
}

std::u16string Text(const RecTime& t) { return ToUtf16(FormatRecTime(t)); }
// Drops the first 11 characters, a date of ten and the space after it, so that the dialog gets a
// time without a day.
std::u16string TimeOfDay(const RecTime& t) { return Text(t).substr(11); }

// A view whose messages to the user are kept, opened on the recording with
// its survey complete, every camera shown (so that the picture found, of
// whichever camera, is the one shown).
struct GoToHost {
  std::vector<std::u16string> told;
  // Declared after told, which its callback fills, and before goTo, which refers into its view.
  // The callback holds this, so a GoToHost must stay where it was built.
  ViewHost host{
      [this](PlayerScreenView::Options& o) { o.tell = [this](const std::u16string& t) { told.push_back(t); }; }};
  PlayerGoTo& goTo = host.view->GoTo();

  bool OpenAndSurvey(const SampleFixture& recording) {
    if (!recording.Written() || !host.Open(recording.Path())) return false;
    // Both are needed: the survey may be complete while the opening's pass still runs, and Shown()
    // is only steady once the engine has paused.
    return host.RunUntil([&] { return goTo.SurveyReady() && host.Mode() == PlayMode::Pause; });
  }
  // A year of 0 means that no picture has been shown yet, which gives an empty time.
  RecTime Shown() const { return host.view->Engine().State().frame.year.load() ? FrameTimeNow() : RecTime{}; }
  RecTime FrameTimeNow() const {
    const auto& f = host.view->Engine().State().frame;
    // The fields are separate atomics, so a read during playback could mix two pictures. The
    // callers read them when the engine is paused.
    auto w = [](const std::atomic<int32_t>& v) { return static_cast<uint16_t>(v.load()); };
    return RecTime{w(f.year), w(f.month), 0, w(f.day), w(f.hour), w(f.minute), w(f.second), 0};
  }
  // Paused on a picture of that second, the go-to finished.
  bool ArrivesAt(const RecTime& t) {
    return host.RunUntil([&] {
      // The order matters: the time is read only after the go-to is finished and the engine
      // paused. A recording that merely plays through the wanted second does not count as arrived.
      return !goTo.Busy() && host.Mode() == PlayMode::Pause && CalendarSeconds(Shown()) == CalendarSeconds(t);
    });
  }
  // The dialog's line answered with Return, as the user types it.
  void Answer(const std::u16string& text) {
    host.Key('G', MK_CONTROL);
    // A failed assertion here leaves only this function, and the calling test goes on with its own
    // checks.
    ASSERT_TRUE(goTo.Dialog().IsShown());
    SetDlgItemText(goTo.Dialog().Window(), GoToTimeDialog::kTimeLine, text);
    InjectTypedText(GetDlgItem(goTo.Dialog().Window(), GoToTimeDialog::kTimeLine), u"\r");
    TestApp().ProcessPendingEvents();
  }
};

TEST(PlayerGoTo, CtrlGGoesToTheFirstPictureAtOrAfterTheTimePausedOrSaysWhyNot) {
  GoToHost v;
  ASSERT_TRUE(v.OpenAndSurvey(Recording()));
  const RecTime start = v.host.view->Panel().RecordingStart(), end = v.host.view->Panel().RecordingEnd();
  struct Case {
    const char* what;
    std::u16string typed;
    std::optional<RecTime> arrives;  // else told
    std::u16string toldPart;
  };
  const Case cases[] = {
      {"a time alone, on the recording's day", TimeOfDay(AddSeconds(start, 7)), AddSeconds(start, 7), u""},
      {"date and time, in the second part", Text(AddSeconds(start, 15)), AddSeconds(start, 15), u""},
      {"the first second", Text(start), start, u""},
      {"the last second", Text(end), end, u""},
      {"before the recording", Text(AddSeconds(start, -30)), std::nullopt, u"is before the recording"},
      {"after the recording", TimeOfDay(AddSeconds(end, 5)), std::nullopt, u"is after the recording"},
      {"not a time", u"25:61:00", std::nullopt, u"is not a time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecTime before = v.Shown();
    // An accepted time must add no message and a refused one exactly one, so the count is compared
    // rather than the list emptied.
    const size_t toldBefore = v.told.size();
    v.Answer(c.typed);
    if (c.arrives) {
      EXPECT_TRUE(v.ArrivesAt(*c.arrives)) << FormatRecTime(v.Shown());
      EXPECT_FALSE(v.goTo.Dialog().IsShown());
      EXPECT_EQ(v.told.size(), toldBefore) << (v.told.empty() ? "" : ToUtf8(v.told.back()));
      if (CalendarSeconds(*c.arrives) == CalendarSeconds(end)) {
        EXPECT_EQ(v.goTo.LastTarget()->picturesBefore, 0) << "the slider addresses a part's last pictures too";
      }
    } else {
      ASSERT_EQ(v.told.size(), toldBefore + 1);
      EXPECT_NE(v.told.back().find(c.toldPart), std::u16string::npos) << ToUtf8(v.told.back());
      EXPECT_TRUE(v.goTo.Dialog().IsShown()) << "kept for a correction";
      // Gives a seek started by mistake the time to show its picture before the comparison.
      v.host.Settle();
      EXPECT_EQ(CalendarSeconds(v.Shown()), CalendarSeconds(before)) << "the picture stays";
      // Escape closes the refused dialog, so that the next case starts without one.
      InjectTypedText(GetDlgItem(v.goTo.Dialog().Window(), GoToTimeDialog::kTimeLine), u"\x1b");
      EXPECT_FALSE(v.goTo.Dialog().IsShown());
    }
  }

  // While playing: the pause settles first, then the same seek and step.
  ASSERT_TRUE(v.goTo.GoTo(start));
  // Playback starts from a known picture at the start, well before the 16 seconds asked for next.
  ASSERT_TRUE(v.ArrivesAt(start));
  v.host.Click(button::kPlay);
  ASSERT_TRUE(v.host.RunUntil([&] { return v.host.Mode() == PlayMode::Play; }, 5000));
  EXPECT_TRUE(v.goTo.GoTo(AddSeconds(start, 16)));
  EXPECT_TRUE(v.ArrivesAt(AddSeconds(start, 16))) << FormatRecTime(v.Shown());
}

// A block-stream file gets go-to and the timeline in the window, as the tool's
// --at gives them: the first block at or after the time, by the slider alone.
TEST(PlayerGoTo, ABlockStreamFileGoesToATimeAndHasItsTimeline) {
  // The gap of 5 seconds begins at second 8, so it reaches to about second 13 of the recording.
  static SampleFixture blocks(
      [] {
        SampleOptions o;
        o.blockStream = true;
        o.seconds = 20;
        o.gapAt = 8;
        o.gapSeconds = 5;
        return o;
      }(),
      "BLOCKS.rvd");
  GoToHost v;
  ASSERT_TRUE(v.OpenAndSurvey(blocks));
  const RecTime start = v.host.view->Panel().RecordingStart(), end = v.host.view->Panel().RecordingEnd();
  // The order makes the seeks go forwards over the gap, back to the very start and forwards again.
  for (int seconds : {3, 15, 0, 6}) {
    SCOPED_TRACE(seconds);
    v.Answer(TimeOfDay(AddSeconds(start, seconds)));
    ASSERT_TRUE(v.goTo.LastTarget());
    // A block need not begin on the second asked for, so the target may be later but never
    // earlier, and the arrival is checked against the target's own time.
    EXPECT_GE(TimeValue(v.goTo.LastTarget()->time), TimeValue(AddSeconds(start, seconds)));
    EXPECT_TRUE(v.ArrivesAt(v.goTo.LastTarget()->time)) << FormatRecTime(v.Shown());
  }
  // In the gap: the first block after it.
  v.Answer(TimeOfDay(AddSeconds(start, 10)));
  EXPECT_TRUE(v.ArrivesAt(v.goTo.LastTarget()->time)) << FormatRecTime(v.Shown());
  // Second 10 lies within the gap from 8 to 13. The bound of 12 leaves a second of room for where
  // the gap ends exactly.
  EXPECT_GE(TimeValue(v.goTo.LastTarget()->time), TimeValue(AddSeconds(start, 12)));
  v.Answer(TimeOfDay(AddSeconds(end, 5)));
  ASSERT_FALSE(v.told.empty());
  EXPECT_NE(v.told.back().find(u"is after the recording"), std::u16string::npos) << ToUtf8(v.told.back());
  InjectTypedText(GetDlgItem(v.goTo.Dialog().Window(), GoToTimeDialog::kTimeLine), u"\x1b");

  v.host.Key('T', MK_CONTROL);
  ASSERT_TRUE(v.goTo.Timeline().IsShown());
  const auto& coverage = v.goTo.Survey()->survey.coverage;
  ASSERT_EQ(coverage.size(), 4u) << "one row per channel";
  // The one gap written into the file must appear in each channel's row.
  for (const CameraCoverageRow& row : coverage) EXPECT_EQ(row.gaps.size(), 1u) << row.camera;
}

TEST(PlayerGoTo, ARequestBeforeTheSurveyIsCompleteWaitsForIt) {
  ASSERT_TRUE(Recording().Written());
  // Taken from the writer's manifest, because the panel has no start time to offer before the
  // opening.
  const RecTime wanted = AddSeconds(Recording().Manifest().records.front().time, 12);
  bool accepted = false;
  // Right at the end of the opening, before the survey's thread can have reported.
  ViewHost host([&](PlayerScreenView::Options& o) {
    // The callback uses host while host is still being constructed, which works because it runs
    // only at the opening below.
    o.onOpened = [&](const std::string&) { accepted = host.view->GoTo().GoTo(wanted); };
  });
  host.answers.push_back(Recording().Path());
  host.Click(button::kFileOpen);
  ASSERT_TRUE(host.RunUntil([&] { return accepted; }));
  EXPECT_TRUE(host.RunUntil([&] {
    // Minute and second are enough to tell the pictures of so short a recording apart.
    const auto& f = host.view->Engine().State().frame;
    return !host.view->GoTo().Busy() && host.Mode() == PlayMode::Pause && f.second.load() == wanted.second &&
           f.minute.load() == wanted.minute;
  }));
}

TEST(PlayerGoTo, TheTimelineMarksThePictureShownAndAClickGoesToItsTime) {
  GoToHost v;
  ASSERT_TRUE(v.OpenAndSurvey(Recording()));
  const RecTime start = v.host.view->Panel().RecordingStart();
  v.host.Key('T', MK_CONTROL);
  TimelineWindow& timeline = v.goTo.Timeline();
  ASSERT_TRUE(timeline.IsShown());
  ASSERT_EQ(v.goTo.Survey()->survey.coverage.size(), 4u) << "one row per camera";

  const RecTime wanted = AddSeconds(start, 9);
  const std::optional<int32_t> x = timeline.XOf(wanted);
  ASSERT_TRUE(x);
  // The middle of the first camera's row, so that the click falls clear of the row's edges.
  const int32_t firstRow = TimelineDrawing::kTop + TimelineDrawing::kRowHeight / 2;
  InjectMouseMessage(timeline.Window(), WM_LBUTTONDOWN, *x + 2, firstRow, MK_LBUTTON);
  InjectMouseMessage(timeline.Window(), WM_LBUTTONUP, *x + 2, firstRow, 0);
  EXPECT_TRUE(v.ArrivesAt(wanted)) << FormatRecTime(v.Shown());
  // The window follows the picture periodically, so the mark may come a little after the arrival
  // and is waited for.
  EXPECT_TRUE(v.host.RunUntil([&] { return timeline.MarkedValue() == CalendarSeconds(wanted); }))
      << "the picture shown is marked";

  v.host.Key(VK_END);
  // An empty optional compares less than any value, so a timeline without a mark does not pass.
  EXPECT_TRUE(v.host.RunUntil([&] { return timeline.MarkedValue() > CalendarSeconds(AddSeconds(start, 15)); }))
      << "the mark follows the picture shown";
  v.host.Key('T', MK_CONTROL);
  EXPECT_FALSE(timeline.IsShown());

  // The status line's halves stand for the two keys.
  const RECT line = PlayerScreenView::kFreeAreaLine;
  // Forty pixels at the right end stand for Ctrl+T and, below, forty at the left end for Ctrl+G.
  v.host.ClickAt({line.right - 40, line.top, line.right, line.bottom});
  EXPECT_TRUE(timeline.IsShown());
  v.host.ClickAt({line.left, line.top, line.left + 40, line.bottom});
  EXPECT_TRUE(v.goTo.Dialog().IsShown());
}

TEST(PlayerGoTo, AnotherOpeningStopsTheSurveyAndSurveysTheNewRecording) {
  // One part of 6 seconds, so that a time 15 seconds into the first recording has no place in it.
  static SampleFixture other(
      [] {
        SampleOptions o = TwoParts();
        o.parts = 1;
        o.seconds = 6;
        return o;
      }(),
      "OTHER.ajp");
  GoToHost v;
  ASSERT_TRUE(v.OpenAndSurvey(Recording()));
  const RecTime firstStart = v.host.view->Panel().RecordingStart();
  ASSERT_TRUE(v.OpenAndSurvey(other));
  // Path and file count together show that the survey held is the new recording's, since the first
  // one had two parts.
  EXPECT_EQ(v.goTo.Survey()->set.files[0].path, other.Path());
  EXPECT_EQ(v.goTo.Survey()->set.fileCount, 1);
  // This time was valid in the first recording, so a message proves that the go-to now judges by
  // the new one.
  v.Answer(Text(AddSeconds(firstStart, 15)));
  ASSERT_FALSE(v.told.empty()) << "the first recording's times are gone with it";
}

}  // namespace
}  // namespace varnel
