#include <gtest/gtest.h>

#include <string>

#include "app/tests/ToolRun.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

TEST(TimelineCommand, GapsOfEveryCameraInTheJsonAndThePlot) {
  struct Case {
    const char* what;
    double gapAt, gapSeconds;
    int gaps;
    const char* gapText;
    const char* rate;  // over the seconds with pictures
  };
  const Case cases[] = {
      {"no gap", -1, 0, 0, "", "4.000"},
      // Pictures at 4 a second: the last before the gap at 14:07:13, the
      // first after it 15 s later.
      {"a 15 s gap", 4, 15, 4, "{\"from\": \"2007-03-05 14:07:12\", \"to\": \"2007-03-05 14:07:28\", \"seconds\": 16}",
       "4.000"},
      // Shorter than the 2 s the stamps can tell apart from their own steps.
      {"a gap within the stamps' step", 4, 0.5, 0, "", "3.636"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    SampleOptions options;
    options.outPath = folder.Path("S.ajp");
    options.cameras = 4;
    options.grouping = SampleGrouping::Single;
    options.seconds = 10;
    options.picturesPerSecond = 16;
    options.gapAt = c.gapAt;
    options.gapSeconds = c.gapSeconds;
    SampleManifest manifest;
    ASSERT_TRUE(Succeeded(WriteSample(options, manifest)));
    const ToolOutcome run =
        RunTool(folder, "timeline " + Quoted(options.outPath) + " --json --png " + Quoted(folder.Path("t.png")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Occurrences(run.out, "\"camera\": "), 4) << run.out;
    EXPECT_EQ(Occurrences(run.out, "\"seconds\": "), c.gaps) << run.out;
    if (c.gaps) { EXPECT_EQ(Occurrences(run.out, c.gapText), c.gaps) << run.out; }
    EXPECT_EQ(Occurrences(run.out, std::string("\"picturesPerSecond\": ") + c.rate), 4) << run.out;
    // A plot of the whole recording was written.
    EXPECT_EQ(Slurp(folder.Path("t.png")).rfind("\x89PNG", 0), 0u);
  }
}

// Two parts of four cameras, 8 s from 4 s before midnight: the second part
// starts on the next day. Every tool measures and prints the time across it
// as the calendar does.
TEST(TimelineCommand, TimesAcrossMonthEndsLeapDaysAndYearEnds) {
  struct Case {
    const char* start;
    const char* nextDay;
  };
  const Case cases[] = {
      {"2012-11-30 23:59:56", "2012-12-01"},  // a 30-day month
      {"2013-02-28 23:59:56", "2013-03-01"},  // February of a common year
      {"2012-02-28 23:59:56", "2012-02-29"},  // into a leap day
      {"2012-02-29 23:59:56", "2012-03-01"},  // out of it
      {"2012-12-31 23:59:56", "2013-01-01"},  // a year end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ScratchDir folder;
    const std::string path = Quoted(folder.Path("S.ajp"));
    ASSERT_EQ(RunTool(folder, "sample --out " + path +
                                  " --cameras 4 --grouping 0 --seconds 8 --fps 8 --parts 2 --start '" + c.start + "'")
                  .status,
              0);
    const ToolOutcome timeline = RunTool(folder, "timeline " + path + " --json");
    ASSERT_EQ(timeline.status, 0) << timeline.err;
    const std::string span = std::string("{\"from\": \"") + c.start + "\", \"to\": \"" + c.nextDay + " 00:00:03\"}";
    EXPECT_EQ(Occurrences(timeline.out, span), 4) << timeline.out;
    EXPECT_EQ(Occurrences(timeline.out, "\"gaps\": []"), 4) << timeline.out;

    const ToolOutcome info = RunTool(folder, "info " + path);
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"anomalies\": []"), std::string::npos) << info.out;

    // A time of day alone is on the day of the recording that has it.
    const ToolOutcome walk = RunTool(folder, "walk " + path + " --at 00:00:01");
    ASSERT_EQ(walk.status, 0) << walk.err;
    EXPECT_NE(walk.out.find(std::string("\"time\":\"") + c.nextDay + " 00:00:01\"}\n{\"end\""), std::string::npos)
        << walk.out;
  }
}

TEST(TimelineCommand, WhatIsNoRecorderBackupIsRefused) {
  ScratchDir folder;
  const ToolOutcome run = RunTool(folder, "timeline " + Quoted(folder.Path("missing.ajp")) + " --json");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(Occurrences(run.err, "varnel-tool timeline: "), 1) << run.err;
}

}  // namespace
}  // namespace varnel::test
