// Block-stream pictures of the full television sizes and beyond, shown, kept as stills and clipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/tests/ToolRun.h"

namespace varnel {
namespace {

using test::Quoted;
using test::RunTool;
using test::ScratchDir;
using test::ToolOutcome;

// "WIDTH,HEIGHT" of a picture or a clip's first video stream.
std::string ProbedSize(const std::string& path) {
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " + Quoted(path) + " 2>&1";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[256];
  size_t n = 0;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pipe) ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
  return out;
}

// 720 x 480 and 720 x 576 pictures (NTSC and PAL full size) were once never
// shown, and pictures larger than 720 x 600 never stored.
TEST(BlockStreamPictures, FullSizePicturesAreShownKeptAsStillsAndClipped) {
  for (const char* size : {"720x480", "720x576", "1280x720", "1920x1080"}) {
    SCOPED_TRACE(size);
    ScratchDir folder;
    const std::string path = folder.Path("FULL.rvd");
    const ToolOutcome sample =
        RunTool(folder, "sample --block-stream --picture " + std::string(size) + " --seconds 3 --out " + Quoted(path));
    ASSERT_EQ(sample.status, 0) << sample.err;
    std::string expected = size;
    expected[expected.find('x')] = ',';

    const ToolOutcome render = RunTool(folder, "render " + Quoted(path) + " --out " + Quoted(folder.Path("r.png")));
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_NE(render.out.find("\"shown\":\"0xF\""), std::string::npos) << render.out;

    // Played on four decode workers, each job's buffer holds the picture too.
    const ToolOutcome play = RunTool(folder, "play " + Quoted(path) + " --seconds 2 --threads 4");
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.out.find("\"shown\":0,"), std::string::npos) << play.out;

    const ToolOutcome clip =
        RunTool(folder, "export " + Quoted(path) + " --camera 1 --out " + Quoted(folder.Path("c.avi")));
    EXPECT_EQ(clip.status, 0) << clip.err;
    EXPECT_EQ(ProbedSize(folder.Path("c.avi")), expected);

    const ToolOutcome still =
        RunTool(folder, "export " + Quoted(path) + " --camera 3 --out " + Quoted(folder.Path("s.jpg")));
    EXPECT_EQ(still.status, 0) << still.err;
    EXPECT_EQ(ProbedSize(folder.Path("s.jpg")), expected);
  }
}

// The largest side the player's loaders take is the largest the writer
// gives: a sample it writes is never one the player refuses to show.
TEST(BlockStreamPictures, TheWriterKeepsToTheSidesThePlayerShows) {
  ScratchDir folder;
  const std::string largest = folder.Path("LARGEST.rvd");
  const ToolOutcome sample =
      RunTool(folder, "sample --block-stream --picture 2048x64 --seconds 3 --out " + Quoted(largest));
  ASSERT_EQ(sample.status, 0) << sample.err;
  const ToolOutcome render = RunTool(folder, "render " + Quoted(largest) + " --out " + Quoted(folder.Path("r.png")));
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_NE(render.out.find("\"shown\":\"0xF\""), std::string::npos) << render.out;

  for (const char* size : {"2049x64", "64x2049", "4096x4096"}) {
    SCOPED_TRACE(size);
    const std::string path = folder.Path("TOO_LARGE.rvd");
    const ToolOutcome refused =
        RunTool(folder, "sample --block-stream --picture " + std::string(size) + " --seconds 3 --out " + Quoted(path));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "varnel-tool sample: --picture must be WIDTHxHEIGHT, each from 1 to 2048, the largest side the player "
              "shows\n");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
}  // namespace varnel
