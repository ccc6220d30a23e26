#include <gtest/gtest.h>

#include <string>

#include "app/tests/ToolRun.h"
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
      {"a 15 s gap", 4, 15, 4, "{\"from\": \"2007-03-05 14:07:12\", \"to\": \"2007-03-05 14:07:28\", \"seconds\": 16}", "4.000"},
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
    std::string error;
    ASSERT_TRUE(WriteSample(options, manifest, error)) << error;
    const ToolOutcome run =
        RunTool(folder, "timeline " + Quoted(options.outPath) + " --json --png " + Quoted(folder.Path("t.png")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Occurrences(run.out, "\"camera\": "), 4) << run.out;
    EXPECT_EQ(Occurrences(run.out, "\"seconds\": "), c.gaps) << run.out;
    if (c.gaps) {
      EXPECT_EQ(Occurrences(run.out, c.gapText), c.gaps) << run.out;
    }
    EXPECT_EQ(Occurrences(run.out, std::string("\"picturesPerSecond\": ") + c.rate), 4) << run.out;
    // A plot of the whole recording was written.
    EXPECT_EQ(Slurp(folder.Path("t.png")).rfind("\x89PNG", 0), 0u);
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
