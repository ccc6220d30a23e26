/*
 * Writes recordings that are either clean or carry one planted disturbance, runs the tool's info
 * command on them and counts how often each kind of anomaly is named in the JSON it prints. A
 * single table drives the one test: a row holds the settings for the sample writer together with
 * the counts that must come out of them. The writer's manifest links the two halves, since it
 * tells where a header can be wiped and so which offset the report has to name.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/tests/ToolRun.h"
#include "writer/SampleWriter.h"

namespace varnel::test {
namespace {

// The result runs from the key to the end of the output, not to the end of the list, so text
// printed after the list would be counted as well.
std::string AnomaliesOf(const std::string& json) {
  const size_t at = json.find("\"anomalies\": ");
  return at == std::string::npos ? "missing" : json.substr(at);
}

TEST(InfoAnomalies, TheClockAndTheDamageOfWriterMadeRecordings) {
  struct Case {
    const char* what;
    int parts;
    double gapAt, gapSeconds, jumpAt;
    int jumpSeconds;
    bool damage;
    int clockBack, partJump, fieldCounter, damaged;
  };
  // Rows without a gap or a jump pair a time of -1 with a length of 0. With the clock set back 3 s
  // at second 6, the four cameras give four clockBack entries, one each, but the recording gives a
  // single fieldCounter entry.
  const Case cases[] = {
      {"a clean recording of two parts", 2, -1, 0, -1, 0, false, 0, 0, 0, 0},
      {"a gap: counter and clock agree across it", 1, 5, 20, -1, 0, false, 0, 0, 0, 0},
      {"the clock set back: every camera steps back once", 1, -1, 0, 6, -3, false, 4, 0, 1, 0},
      // Reported once, as the part's jump.
      {"the clock set forward at the second part", 2, -1, 0, 6, 10, false, 0, 1, 0, 0},
      {"a damaged header", 1, -1, 0, -1, 0, true, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a folder of its own, so the second part of one recording cannot lie beside the
    // next, which has the same name.
    ScratchDir folder;
    SampleOptions options;
    options.outPath = folder.Path("S.ajp");
    options.cameras = 4;
    options.grouping = SampleGrouping::Single;
    options.seconds = 12;
    options.parts = c.parts;
    options.gapAt = c.gapAt;
    options.gapSeconds = c.gapSeconds;
    options.clockJumpAt = c.jumpAt;
    options.clockJumpSeconds = c.jumpSeconds;
    SampleManifest manifest;
    std::string error;
    ASSERT_TRUE(WriteSample(options, manifest, error)) << error;
    uint32_t damagedAt = 0;
    if (c.damage) {
      // A record from the middle has good ones on both sides, so the damage must be found between
      // them and not taken for the end of the data.
      damagedAt = manifest.records[manifest.records.size() / 2].offset;
      const Block garbage{};
      ASSERT_TRUE(FixtureFile(options.outPath).Put(damagedAt, garbage).ok());
    }
    const ToolOutcome run = RunTool(folder, "info " + Quoted(options.outPath));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string anomalies = AnomaliesOf(run.out);
    EXPECT_EQ(Occurrences(anomalies, "\"clockBack\""), c.clockBack) << anomalies;
    EXPECT_EQ(Occurrences(anomalies, "\"partJump\""), c.partJump) << anomalies;
    EXPECT_EQ(Occurrences(anomalies, "\"fieldCounter\""), c.fieldCounter) << anomalies;
    EXPECT_EQ(Occurrences(anomalies, "\"damaged\""), c.damaged) << anomalies;
    // Where: the damaged run starts at the header that was wiped.
    if (c.damage) {
      EXPECT_NE(anomalies.find("\"offset\": " + std::to_string(damagedAt)), std::string::npos);
    }
    // The fields that were there before stay as they were.
    EXPECT_EQ(run.out.rfind("{\"kind\": 1, \"recorderKind\": ", 0), 0u) << run.out;
  }
}

}  // namespace
}  // namespace varnel::test
