// varnel-tool report read back as an examiner's reader sees it: the text of
// the PDF (pdftotext), its pictures (pdftoppm) and its JSON twin.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tests/ToolRun.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::Quoted;
using test::RunTool;
using test::ShellOutput;

// Pixels of page (from 1) whose colour is far from grey: pictures and the
// plot's bars, never the text.
long ColouredPixels(const std::string& pdf, int page) {
  std::istringstream ppm(
      ShellOutput("pdftoppm -r 30 -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf)));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  ppm >> magic >> width >> height >> maximum;
  ppm.get();
  if (magic != "P6" || width <= 0 || height <= 0) return -1;
  long coloured = 0;
  for (long i = 0; i < long{width} * height; ++i) {
    const int r = ppm.get(), g = ppm.get(), b = ppm.get();
    if (std::abs(r - g) + std::abs(g - b) + std::abs(r - b) > 90) ++coloured;
  }
  return coloured;
}

TEST(ReportCommandTest, AReportOfARecordingWithAGapAndAClockSetBack) {
  SampleOptions options;
  options.cameras = 4;
  options.seconds = 40;
  options.picturesPerSecond = 8;
  options.start = RecTime{2011, 2, 0, 3, 4, 5, 6, 0};
  options.gapAt = 10;
  options.gapSeconds = 8;
  options.clockJumpAt = 25;
  options.clockJumpSeconds = -5;
  const test::SampleFixture sample(options, "case.ajp");
  ASSERT_TRUE(sample.Written());
  const std::string folder = sample.Folder();
  test::ScratchDir scratch;
  // Two exports beside it, one of them changed since.
  ASSERT_EQ(
      RunTool(scratch, "export " + Quoted(sample.Path()) + " --camera 2 --out " + Quoted(folder + "/kept.mp4")).status,
      0);
  ASSERT_EQ(RunTool(scratch, "export " + Quoted(sample.Path()) + " --camera 3 --out " + Quoted(folder + "/changed.avi"))
                .status,
            0);
  std::ofstream(folder + "/changed.avi", std::ios::app) << "x";

  const std::string out = folder + "/report.pdf";
  const test::ToolOutcome made =
      RunTool(scratch, "report " + Quoted(sample.Path()) + " --at 04:05:08 --at 04:05:40 --out " + Quoted(out));
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("report.json"), std::string::npos) << made.out;
  const std::string text = ShellOutput("pdftotext -layout " + Quoted(out) + " -");
  const std::string json = test::Slurp(folder + "/report.json");
  const std::string hash = ShellOutput("sha256sum " + Quoted(sample.Path())).substr(0, 64);
  const std::string kept = ShellOutput("sha256sum " + Quoted(folder + "/kept.mp4")).substr(0, 64);
  struct Expected {
    const char* what;
    std::string pdf, json;
  };
  const Expected expected[] = {
      {"the recording's hash", hash, hash},
      {"its start", "2011-02-03 04:05:06", "\"start\": \"2011-02-03 04:05:06\""},
      {"its gap", "Gap: camera 1, 2011-02-03 04:05:15 to 2011-02-03 04:05:24",
       "{\"from\": \"2011-02-03 04:05:15\", \"to\": \"2011-02-03 04:05:24\", \"seconds\": 9}"},
      {"the clock set back", "clockBack", "\"kind\": \"clockBack\""},
      {"a still's time", "Camera 04 2011-02-03 04:05:40",
       "{\"asked\": \"2011-02-03 04:05:40\", \"camera\": 4, \"shown\": \"2011-02-03 04:05:40\"}"},
      {"the export kept", kept, kept},
      {"the export changed", "changed.avi", "changed.avi"},
  };
  for (const Expected& e : expected) {
    EXPECT_NE(text.find(e.pdf), std::string::npos) << e.what << " in the PDF:\n" << text;
    EXPECT_NE(json.find(e.json), std::string::npos) << e.what << " in the JSON:\n" << json;
  }
  const size_t keptAt = text.find(kept);
  ASSERT_NE(keptAt, std::string::npos);
  const std::string keptLine = text.substr(keptAt, text.find('\n', keptAt) - keptAt);
  EXPECT_NE(keptLine.find("verified"), std::string::npos) << keptLine;
  EXPECT_EQ(keptLine.find("NOT"), std::string::npos) << keptLine;
  EXPECT_NE(text.find("NOT VERIFIED"), std::string::npos) << "the changed clip is told";
  EXPECT_NE(json.find("\"verified\": false"), std::string::npos) << json;
  // Every page numbered, with the tool and the report's time.
  const std::string pages = ShellOutput("pdfinfo " + Quoted(out) + " | sed -n 's/^Pages: *//p'");
  ASSERT_GE(std::atoi(pages.c_str()), 1);
  for (int page = 1; page <= std::atoi(pages.c_str()); ++page) {
    const std::string one =
        ShellOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(out) + " -");
    EXPECT_NE(one.find("page " + std::to_string(page) + " of " + std::to_string(std::atoi(pages.c_str()))),
              std::string::npos)
        << one;
    EXPECT_NE(one.find("varnel-tool "), std::string::npos) << one;
    EXPECT_NE(one.find("report made "), std::string::npos) << one;
  }

  // The stills are pictures on the page: the same report without them has far fewer coloured pixels.
  ASSERT_EQ(RunTool(scratch, "report " + Quoted(sample.Path()) + " --out " + Quoted(folder + "/bare.pdf")).status, 0);
  EXPECT_GT(ColouredPixels(out, 1), 2 * ColouredPixels(folder + "/bare.pdf", 1) + 1000);
  // Nothing is replaced: a second report gets a name of its own.
  EXPECT_NE(RunTool(scratch, "report " + Quoted(sample.Path()) + " --out " + Quoted(out)).out.find("report_2.pdf"),
            std::string::npos);
}

TEST(ReportCommandTest, TheFirstSecondsStillsAreTaken) {
  // The first picture is where the opening left the pass: the seek to it
  // loads the same record again, which is no end of the data.
  SampleOptions options;
  options.cameras = 4;
  options.seconds = 4;
  options.picturesPerSecond = 4;
  options.start = RecTime{2011, 2, 0, 3, 4, 5, 6, 0};
  const test::SampleFixture sample(options, "first.ajp");
  ASSERT_TRUE(sample.Written());
  test::ScratchDir scratch;
  const std::string out = sample.Folder() + "/first.pdf";
  const test::ToolOutcome made =
      RunTool(scratch, "report " + Quoted(sample.Path()) + " --at 04:05:06 --out " + Quoted(out));
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string json = test::Slurp(sample.Folder() + "/first.json");
  for (const char* camera : {"1", "2", "3", "4"})
    EXPECT_NE(json.find(std::string("{\"asked\": \"2011-02-03 04:05:06\", \"camera\": ") + camera +
                        ", \"shown\": \"2011-02-03 04:05:06\"}"),
              std::string::npos)
        << json;
}

}  // namespace
}  // namespace varnel
