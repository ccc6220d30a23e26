/*
 * Checks the --at option, which takes a time and starts at the matching picture, by running the
 * tool on one generated set of two parts. The fixture writes the set before each test and keeps
 * its manifest, and the expected picture is looked up there instead of being written into the
 * test. One test steps to times inside the set with walk; the other gives times outside it, or
 * text that is no time, to walk, play and render, and expects the same refusal from each.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/tests/ToolRun.h"
#include "records/RecTimeText.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

// A set of two parts; the times asked for are those of its own pictures.
class AtOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleOptions options;
    options.outPath = folder_.Path("S.ajp");
    options.cameras = 4;
    options.seconds = 12;
    options.parts = 2;
    std::string error;
    ASSERT_TRUE(WriteSample(options, manifest_, error)) << error;
  }
  // The first picture at or after t, as the walk prints it.
  std::string ExpectedLine(const RecTime& t) const {
    // Takes the first match in manifest order, so it relies on the pictures being listed by rising
    // time. The prefix ends with the comma after the offset; without it an offset of 6553 would
    // also match 65536.
    for (const SampleRecord& r : manifest_.records) {
      if (r.type != SampleRecordType::Picture || TimeValue(r.time) < TimeValue(t)) continue;
      char prefix[64];
      std::snprintf(prefix, sizeof prefix, "{\"file\":%d,\"offset\":%u,", r.fileIndex, r.offset);
      return prefix;
    }
    return "none";
  }
  ScratchDir folder_;
  SampleManifest manifest_;
};

TEST_F(AtOptionTest, WalkGoesToTheFirstPictureAtOrAfterTheTime) {
  const auto& files = manifest_.files;
  ASSERT_EQ(files.size(), 2u);
  // The day is the fourth value, after a 0 in the third: this is 2007-03-05 14:07:15, six seconds
  // after the set begins.
  const RecTime middle{2007, 3, 0, 5, 14, 7, 15, 0};
  // Both ends of both parts count as inside the recording, so a range check that left out an end
  // would fail here.
  const RecTime cases[] = {files[0].startTime, files[0].endTime, files[1].startTime, middle, files[1].endTime};
  for (const RecTime& t : cases) {
    SCOPED_TRACE(FormatRecTime(t));
    const ToolOutcome run = RunTool(folder_, "walk " + Quoted(folder_.Path("S.ajp")) + " --at '" + FormatRecTime(t) + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // The opening's first picture, the one stepped onto, then the pause.
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    // Drops the line of the opening picture, so that the comparison starts at the picture that was
    // stepped onto.
    const std::string stepped = run.out.substr(run.out.find('\n') + 1);
    EXPECT_EQ(stepped.rfind(ExpectedLine(t), 0), 0u) << run.out;
    // The time has to close its line with the end line right behind it, which shows that no
    // further picture was printed. It must also equal the time asked for, not just come after it.
    EXPECT_NE(stepped.find("\"time\":\"" + FormatRecTime(t) + "\"}\n{\"end\""), std::string::npos) << run.out;
  }
}

TEST_F(AtOptionTest, ATimeOutsideTheRecordingOrNotATimeIsRefused) {
  struct Case {
    const char* at;
    const char* says;
  };
  // The first row is one second before the start at 14:07:09, the closest time that must be
  // refused. A clock time without a date is accepted as a time and then compared with the range,
  // so 14:00:00 is reported as too early and not as a bad time.
  const Case cases[] = {
      {"2007-03-05 14:07:08", "is before the recording (2007-03-05 14:07:09 to "},
      {"2007-03-05 15:00:00", "is after the recording"},
      {"14:00:00", "is before the recording"},
      {"2007-03-05 25:00:00", "bad time"},
      {"yesterday", "bad time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    for (const char* command : {"walk", "play", "render --out x.png"}) {
      const std::string words(command);
      // Splits the command at its first blank to put the path straight after the command word:
      // "render --out x.png" becomes render, the path, --out x.png and then --at.
      const ToolOutcome run = RunTool(folder_, words.substr(0, words.find(' ')) + " " + Quoted(folder_.Path("S.ajp")) +
                                                   (words.find(' ') == std::string::npos ? "" : words.substr(words.find(' '))) +
                                                   " --at '" + c.at + "'");
      EXPECT_EQ(run.status, 2) << command;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << command << ": " << run.err;
      EXPECT_EQ(Occurrences(run.err, "varnel-tool "), 1) << run.err;
    }
  }
}

}  // namespace
}  // namespace varnel::test
