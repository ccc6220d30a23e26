/*
 * Runs the tool's commands with --at and checks that each starts at the first picture or block at
 * or after that time, as looked up in the manifest of a sample just written. One fixture writes a
 * recording in two parts, the other a block stream; their helpers scan the manifest in order and
 * take the first match. Times outside the source or malformed must end walk, play and render with
 * status 2 and a single message, while export treats --at as the start of its window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/tests/ToolRun.h"
#include "records/RecTimeText.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

// A set of two parts; the times asked for are those of its own pictures.
class AtOptionTest : public ::testing::Test {
 protected:
  // The start time is left at its default, and the tests below rely on it: they spell out times
  // around 2007-03-05 14:07:09. A failed assertion here keeps the test body from running.
  void SetUp() override {
    SampleOptions options;
    options.outPath = folder_.Path("S.ajp");
    options.cameras = 4;
    options.seconds = 12;
    options.parts = 2;
    ASSERT_TRUE(Succeeded(WriteSample(options, manifest_)));
  }
  // The first picture at or after t, as the walk prints it.
  std::string ExpectedLine(const RecTime& t) const {
    for (const SampleRecord& r : manifest_.records) {
      if (r.type != SampleRecordType::Picture || TimeValue(r.time) < TimeValue(t)) continue;
      char prefix[64];
      // The comma after the offset is part of the prefix, so that offset 512 does not match a line
      // with 5120.
      std::snprintf(prefix, sizeof prefix, "{\"file\":%d,\"offset\":%u,", r.fileIndex, r.offset);
      return prefix;
    }
    // No line of the walk begins with this word, so a time past the last picture fails the
    // comparison.
    return "none";
  }
  ScratchDir folder_;
  SampleManifest manifest_;
};

TEST_F(AtOptionTest, WalkGoesToTheFirstPictureAtOrAfterTheTime) {
  const auto& files = manifest_.files;
  ASSERT_EQ(files.size(), 2u);
  // This is 2007-03-05 14:07:15, six seconds into the twelve.
  const RecTime middle{2007, 3, 0, 5, 14, 7, 15, 0};
  // Both ends of both parts are asked for, so the search is tried on either side of the change of
  // file.
  const RecTime cases[] = {files[0].startTime, files[0].endTime, files[1].startTime, middle, files[1].endTime};
  for (const RecTime& t : cases) {
    SCOPED_TRACE(FormatRecTime(t));
    const ToolOutcome run =
        RunTool(folder_, "walk " + Quoted(folder_.Path("S.ajp")) + " --at '" + FormatRecTime(t) + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // The opening's first picture, the one stepped onto, then the pause.
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    // Drops the opening's line, so the text now begins with the picture stepped onto.
    const std::string stepped = run.out.substr(run.out.find('\n') + 1);
    EXPECT_EQ(stepped.rfind(ExpectedLine(t), 0), 0u) << run.out;
    // The printed time must equal the one asked for, which holds because each case is the time of
    // a picture, and the end line must follow directly.
    EXPECT_NE(stepped.find("\"time\":\"" + FormatRecTime(t) + "\"}\n{\"end\""), std::string::npos) << run.out;
  }
}

TEST_F(AtOptionTest, PlayAndExportTakeTheTimeAsWalkDoes) {
  const RecTime middle{2007, 3, 0, 5, 14, 7, 15, 0};
  RecTime found{};
  // Cameras count from 0 in the manifest and from 1 on the command line, so camera 0 here is
  // --camera 1 below.
  for (const SampleRecord& r : manifest_.records)
    if (r.type == SampleRecordType::Picture && r.camera == 0 && !IsEarlier(r.time, middle)) {
      found = r.time;
      break;
    }
  const std::string path = Quoted(folder_.Path("S.ajp"));
  // The second form has no date and must be taken on the recording's own day.
  for (const char* at : {"2007-03-05 14:07:15", "14:07:15"}) {
    SCOPED_TRACE(at);
    // Stepped onto the picture, and stopped there.
    const ToolOutcome play =
        RunTool(folder_, "play " + path + " --division 0 --camera 1 --seconds 1 --at '" + at + "'");
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string time = FormatRecTime(found);
    // The first and last times are the same, so play stopped on the picture it stepped onto.
    EXPECT_NE(play.out.find("\"first\":\"" + time + "\",\"last\":\"" + time + "\"}"), std::string::npos) << play.out;

    // The dated form has 19 characters and the time of day 8. Each gets its own file name, so the
    // second check cannot read the first export's record.
    const std::string still = folder_.Path(std::string(at).size() > 8 ? "dated.jpg" : "of-day.jpg");
    const ToolOutcome exported =
        RunTool(folder_, "export " + path + " --camera 1 --out " + Quoted(still) + " --at '" + at + "'");
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The record carries the full date even when only the time of day was given.
    EXPECT_NE(Slurp(still + ".json").find("\"from\": \"2007-03-05 14:07:15\""), std::string::npos);
  }
}

TEST_F(AtOptionTest, ATimeOutsideTheRecordingOrNotATimeIsRefused) {
  struct Case {
    const char* at;
    const char* says;
  };
  // The first time is one second before the start. The one without a date is placed on the
  // recording's day, and so also comes out as too early.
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
      // The path has to come directly after the command, so "render --out x.png" is split at its
      // first space and the rest, with that space, follows the path.
      const std::string words(command);
      const ToolOutcome run =
          RunTool(folder_, words.substr(0, words.find(' ')) + " " + Quoted(folder_.Path("S.ajp")) +
                               (words.find(' ') == std::string::npos ? "" : words.substr(words.find(' '))) + " --at '" +
                               c.at + "'");
      EXPECT_EQ(run.status, 2) << command;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << command << ": " << run.err;
      // The program's name opens each message, so one occurrence means one message.
      EXPECT_EQ(Occurrences(run.err, "varnel-tool "), 1) << run.err;
    }
  }
}

// A block stream: the engine's own block stepping finds the first block at or
// after the time, and every command starts there.
class BlockStreamAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleOptions options;
    options.outPath = folder_.Path("s.rv");
    options.blockStream = true;
    options.seconds = 10;
    options.picturesPerSecond = 4;
    ASSERT_TRUE(Succeeded(WriteSample(options, manifest_)));
    // The tests call front() and back() on the blocks, which is undefined for an empty vector.
    ASSERT_FALSE(manifest_.blocks.empty());
  }
  // The first block at or after t (holding the channel's picture when channel >= 0).
  const SampleBlock* FirstAtOrAfter(const RecTime& t, int channel = -1) const {
    for (const SampleBlock& b : manifest_.blocks)
      if (TimeValue(b.time) >= TimeValue(t) && (channel < 0 || b.channelBlockCount[channel] != 0)) return &b;
    return nullptr;
  }
  // The time is quoted for the shell because a space separates its date from its time of day.
  ToolOutcome Run(const std::string& command, const std::string& at, const std::string& more = "") const {
    return RunTool(folder_, command + " " + Quoted(folder_.Path("s.rv")) + " --at '" + at + "' " + more);
  }
  ScratchDir folder_;
  SampleManifest manifest_;
};

TEST_F(BlockStreamAtTest, EveryCommandStartsAtTheFirstBlockAtOrAfterTheTime) {
  const RecTime first = manifest_.blocks.front().time;
  RecTime middle = first;
  // Nothing carries into the minutes, so the stream has to start at second 55 or earlier.
  middle.second += 4;
  const RecTime cases[] = {first, middle, manifest_.blocks.back().time};
  for (const RecTime& t : cases) {
    const std::string at = FormatRecTime(t);
    SCOPED_TRACE(at);
    const SampleBlock* block = FirstAtOrAfter(t);
    ASSERT_NE(block, nullptr);
    const ToolOutcome walk = Run("walk", at);
    ASSERT_EQ(walk.status, 0) << walk.err;
    // The opening's first block, the one stepped onto, then the pause.
    ASSERT_EQ(Occurrences(walk.out, "\n"), 3) << walk.out;
    const std::string stepped = walk.out.substr(walk.out.find('\n') + 1);
    EXPECT_EQ(stepped.rfind("{\"offset\":" + std::to_string(block->offset) + ",", 0), 0u) << walk.out;

    const ToolOutcome render = Run("render", at, "--records 1 --out " + Quoted(folder_.Path("r.png")));
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_NE(render.out.find("\"first\":\"" + FormatRecTime(block->time) + "\""), std::string::npos) << render.out;

    const ToolOutcome play = Run("play", at, "--division 0 --camera 2");
    EXPECT_EQ(play.status, 0) << play.err;

    // Camera 2 alone: the first block holding its picture.
    const SampleBlock* ofCamera = FirstAtOrAfter(t, 1);
    // Channel 1 is camera 2. Its first picture may lie in a later block than the one the other
    // commands start at.
    ASSERT_NE(ofCamera, nullptr);
    // The slash at the end makes the output a folder, in which export names the clip itself.
    const ToolOutcome exported = Run("export", at, "--camera 2 --out " + Quoted(folder_.Path("clips") + "/"));
    ASSERT_EQ(exported.status, 0) << exported.err;
    char name[64];
    // The name carries the time of the picture found, not the one asked for: a picture of
    // 2009-01-02 03:04:07 gives CAM02_20090102_030407.avi.
    std::snprintf(name, sizeof name, "CAM02_%04u%02u%02u_%02u%02u%02u.avi", ofCamera->time.year, ofCamera->time.month,
                  ofCamera->time.day, ofCamera->time.hour, ofCamera->time.minute, ofCamera->time.second);
    EXPECT_NE(exported.out.find(std::string("/") + name + "\""), std::string::npos) << exported.out;
  }
}

TEST_F(BlockStreamAtTest, ATimeOutsideTheStreamIsSaid) {
  RecTime before = manifest_.blocks.front().time, after = manifest_.blocks.back().time;
  // Neither step carries into the minutes, so the first block must not be at second 0 nor the last
  // at second 59.
  before.second -= 1;
  after.second += 1;
  for (const char* command : {"walk", "play", "render"}) {
    SCOPED_TRACE(command);
    const std::string more = std::string(command) == "render" ? "--out " + Quoted(folder_.Path("r.png")) : "";
    const ToolOutcome early = Run(command, FormatRecTime(before), more);
    EXPECT_EQ(early.status, 2);
    EXPECT_NE(early.err.find("is before the recording"), std::string::npos) << early.err;
    const ToolOutcome late = Run(command, FormatRecTime(after), more);
    EXPECT_EQ(late.status, 2);
    EXPECT_NE(late.err.find("is after the recording"), std::string::npos) << late.err;
    // Two runs, one message each.
    EXPECT_EQ(Occurrences(early.err + late.err, "varnel-tool "), 2) << early.err << late.err;
  }
  // An export's --at is its --from: from the stream's first picture on, or none.
  const std::string clips = "--camera 1 --out " + Quoted(folder_.Path("clips") + "/");
  EXPECT_EQ(Run("export", FormatRecTime(before), clips).status, 0);
  const ToolOutcome late = Run("export", FormatRecTime(after), clips);
  // Status 1 and not 2: the argument is accepted, but no picture is left to export.
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.err.find("no picture of camera 1 at or after"), std::string::npos) << late.err;
}

}  // namespace
}  // namespace varnel::test
