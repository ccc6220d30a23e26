// The coverage timeline as drawn for the tool's PNG and the player's window:
// what the survey found must be seen at a glance.
#include <gtest/gtest.h>

#include <vector>

#include "backup/RecordingSurvey.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "player/TimelineDrawing.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel {
namespace {

// A span's last second counts as covered, while a result's end is one past it: 10 to 40 and 25 to
// 50 share 25 to 40, given as {25, 41}. A third span inside that overlap must not split or repeat
// it.
TEST(TimelineDrawing, SecondsCoveredByMoreThanOneSpanAreRecordedTwice) {
  const struct {
    const char* what;
    std::vector<CoverageSpan> spans;
    std::vector<std::pair<int64_t, int64_t>> twice;
  } cases[] = {
      {"one span", {{10, 20}}, {}},
      {"a gap between two", {{10, 20}, {30, 40}}, {}},
      {"the clock set back into the first", {{10, 40}, {25, 50}}, {{25, 41}}},
      {"set back twice", {{10, 40}, {25, 50}, {30, 35}}, {{25, 41}}},
      {"set back over a gap", {{10, 20}, {27, 40}, {15, 45}}, {{15, 21}, {27, 41}}},
  };
  for (const auto& c : cases) {
    CameraCoverageRow row;
    row.spans = c.spans;
    std::vector<std::pair<int64_t, int64_t>> got;
    for (const CoverageSpan& s : TimelineDrawing::RecordedTwice(row)) got.push_back({s.from, s.to});
    EXPECT_EQ(got, c.twice) << c.what;
  }
}

// 60 s, a 6 s gap at 20 s and the clock set back 30 s at 40 s, as the tools
// report them; then a damaged run.
const test::SampleFixture& Troubled() {
  // Built on the first call and shared by later ones, so a patch made through one call is there
  // for the next.
  static test::SampleFixture f([] {
    SampleOptions o;
    o.cameras = 4;
    o.recorderType = 4;
    o.seconds = 60;
    o.picturesPerSecond = 8;
    o.grouping = SampleGrouping::Single;
    o.gapAt = 20;
    o.gapSeconds = 6;
    o.clockJumpAt = 40;
    // The step back makes later pictures carry seconds already recorded, which gives each camera a
    // stretch recorded twice.
    o.clockJumpSeconds = -30;
    return o;
  }());
  return f;
}

TEST(TimelineDrawing, GapsClockSetBackAndDamageEachHaveTheirColour) {
  (void)test::TestApp();
  ASSERT_TRUE(Troubled().Written());
  // The zeros must be written before the survey below, which is what has to find the damage.
  const std::vector<uint8_t> zeros(3 * 65536, 0);
  Troubled().Patch(0, 40 * 65536, zeros.data(), zeros.size());
  const RecordingSurvey survey = SurveyRecording(Troubled().Index().set, Troubled().Index().cameraCount);
  ASSERT_EQ(survey.coverage.size(), 4u);
  const TimelineDrawing drawing(survey.coverage, survey.anomalies, "title");
  const int32_t width = 1000;
  MemoryDc dc;
  OwnedBitmap bitmap(CreateCompatibleBitmap(dc, width, drawing.Height()));
  // Declared after the bitmap so that it is destroyed first: a bitmap should not be deleted while
  // selected into a context.
  SelectedObject<HBITMAP> selected(dc, bitmap.Get());
  drawing.Draw(dc, width);
  const TimelineAxis axis = drawing.Axis(width);
  const auto colourAt = [&](int64_t time, int32_t y) { return GetPixel(dc, axis.XOf(time) + 1, y); };
  for (const CameraCoverageRow& row : survey.coverage) {
    SCOPED_TRACE(row.camera);
    const int32_t top = TimelineDrawing::kTop + row.camera * TimelineDrawing::kRowHeight;
    // Stops here unless there is exactly one gap, since the next line indexes it.
    ASSERT_EQ(row.gaps.size(), 1u);
    // The middle of the gap keeps the probe off both its edges. Gaps are read lower in the row, at
    // 20, than pictures and overlaps, at 8.
    const int64_t inGap = (row.gaps[0].from + row.gaps[0].to) / 2;
    EXPECT_EQ(colourAt(inGap, top + 20), TimelineDrawing::kGap) << "the gap shows under the pictures";
    const std::vector<CoverageSpan> twice = TimelineDrawing::RecordedTwice(row);
    ASSERT_FALSE(twice.empty());
    EXPECT_EQ(colourAt(twice[0].from + 1, top + 8), TimelineDrawing::kTwice);  // past the clock's tick
    // Going back 30 s from 40 s still lands after the start, so the first span's first second is
    // recorded once and has the plain colour.
    EXPECT_EQ(colourAt(row.spans[0].from, top + 8), TimelineDrawing::kPictures);
  }
  // The damaged run's row below the cameras' and the clock's.
  int damaged = 0;
  // Four cameras take rows 0 to 3 and the clock row 4, so damage is row 5, read at half its
  // height; the 5 must follow the fixture's camera count.
  const int32_t damageRow = TimelineDrawing::kTop + 5 * TimelineDrawing::kRowHeight + TimelineDrawing::kRowHeight / 2;
  for (int32_t x = axis.left; x < axis.left + axis.width; ++x)
    damaged += GetPixel(dc, x, damageRow) == TimelineDrawing::kDamaged;
  // The whole axis is scanned because the place of the damage is not worked out here; at least
  // three pixels must show it.
  EXPECT_GT(damaged, 2);
}

}  // namespace
}  // namespace varnel
