// The tool's commands that play a recording, run as a user runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>

#include "app/tests/ToolRun.h"
#include "platform/com/tests/ScopedEnvironment.h"
#include "records/RecTimeText.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

using test::Quoted;
using test::RunTool;
using test::ScratchDir;
using test::Succeeded;
using test::ToolOutcome;

std::string WriteRecording(const SampleOptions& options) {
  SampleManifest manifest;
  EXPECT_TRUE(Succeeded(WriteSample(options, manifest)));
  return options.outPath;
}

SampleOptions ThreeParts(const ScratchDir& folder) {
  SampleOptions o;
  o.outPath = folder.Path("SET.ajp");
  o.cameras = 4;
  o.parts = 3;
  o.seconds = 12;
  o.picturesPerSecond = 4;
  return o;
}

// Returns what the pattern's first group caught, so the pattern needs one. No match gives an empty
// string, which fails the caller's comparison.
std::string FirstMatch(const std::string& text, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

TEST(RenderCommand, DrawsWhereTheWalkGoesInTheWholeSet) {
  ScratchDir folder;
  const std::string path = WriteRecording(ThreeParts(folder));
  for (const char* fraction : {"0", "0.5", "0.9"}) {
    // The walk's first line is the opening's picture, the second the first one after the seek.
    const ToolOutcome walk = RunTool(folder, "walk " + Quoted(path) + " --fraction " + fraction + " --limit 2");
    ASSERT_EQ(walk.status, 0) << walk.err;
    const std::string afterSeek = walk.out.substr(walk.out.find('\n') + 1);
    const std::string walked = FirstMatch(afterSeek, "\"time\":\"([^\"]+)\"");
    ASSERT_FALSE(walked.empty()) << walk.out;

    const ToolOutcome render = RunTool(folder, "render " + Quoted(path) + " --fraction " + fraction +
                                                   " --records 1 --out " + Quoted(folder.Path("r.png")));
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(FirstMatch(render.out, "\"records\":([0-9]+)"), "1") << render.out;
    EXPECT_EQ(FirstMatch(render.out, "\"first\":\"([^\"]+)\""), walked) << fraction << ": " << render.out;
  }
  // By default the walk goes on until every camera placed in a cell has a picture.
  const ToolOutcome all =
      RunTool(folder, "render " + Quoted(path) + " --layout 2 --fraction 0.9 --out " + Quoted(folder.Path("r.png")));
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(FirstMatch(all.out, "\"shown\":\"(0x[0-9A-F]+)\""), "0xF") << all.out;
}

TEST(RenderCommand, RefusesCamerasTheRecordingDoesNotHave) {
  ScratchDir folder;
  SampleOptions o = ThreeParts(folder);
  o.parts = 1;
  const std::string path = WriteRecording(o);
  // No camera count is set for the stream: ScanBlockStreamFile gives four to whatever file it
  // indexes.
  SampleOptions stream;
  stream.outPath = folder.Path("S.rvd");
  stream.blockStream = true;
  stream.seconds = 3;
  const std::string streamPath = WriteRecording(stream);
  // A list, a single number and a block-stream file. For 1,2,x,5 the message must name camera 5,
  // the x notwithstanding.
  const std::pair<std::string, std::string> cases[] = {
      {Quoted(path) + " --cameras 1,2,x,5", "camera 5 is not in this recording (it has 4)"},
      {Quoted(path) + " --camera 16", "camera 16 is not in this recording (it has 4)"},
      {Quoted(streamPath) + " --camera 5", "camera 5 is not in this recording (it has 4)"},
  };
  for (const auto& [args, message] : cases) {
    const ToolOutcome o = RunTool(folder, "render " + args + " --out " + Quoted(folder.Path("r.png")));
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_NE(o.err.find(message), std::string::npos) << args << "\n" << o.err;
  }
  // The cells of the cameras a recording lacks stay empty.
  const ToolOutcome ok = RunTool(folder, "render " + Quoted(streamPath) + " --out " + Quoted(folder.Path("r.png")));
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(FirstMatch(ok.out, "\"shown\":\"(0x[0-9A-F]+)\""), "0xF") << ok.out;
}

// A picture no decoder reads is passed over: the display shows what the walk
// reaches, and a camera nothing was drawn of is no rendering of it.
TEST(RenderCommand, DrawsWhatTheWalkReachesAndFailsWhenNothingIsDrawn) {
  ScratchDir folder;
  SampleOptions o = ThreeParts(folder);
  o.parts = 1;
  o.seconds = 4;
  o.grouping = SampleGrouping::Single;
  const auto damaged = [&](const std::string& name, const std::function<bool(const SampleRecord&)>& pick) {
    o.outPath = folder.Path(name);
    SampleManifest manifest;
    EXPECT_TRUE(Succeeded(WriteSample(o, manifest)));
    EXPECT_TRUE(test::ZeroPayloads(manifest, pick));
    return o.outPath;
  };
  const std::string firstZeroed = damaged("FIRST.ajp", [](const SampleRecord& r) { return r.offset == 65'536; });
  const ToolOutcome walk = RunTool(folder, "walk " + Quoted(firstZeroed));
  ASSERT_EQ(walk.status, 0) << walk.err;
  const ToolOutcome drawn = RunTool(folder, "render " + Quoted(firstZeroed) + " --out " + Quoted(folder.Path("r.png")));
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(FirstMatch(drawn.out, "\"shown\":\"(0x[0-9A-F]+)\""), "0xF") << drawn.out;
  EXPECT_EQ(FirstMatch(drawn.out, "\"first\":\"([^\"]+)\""), FirstMatch(walk.out, "\"time\":\"([^\"]+)\""));

  const std::string noCamera2 = damaged("NO2.ajp", [](const SampleRecord& r) { return r.camera == 1; });
  const ToolOutcome none =
      RunTool(folder, "render " + Quoted(noCamera2) + " --camera 2 --out " + Quoted(folder.Path("c.png")));
  EXPECT_EQ(none.status, 1) << none.out;
  EXPECT_NE(none.err.find("no picture"), std::string::npos) << none.err;
  EXPECT_FALSE(std::ifstream(folder.Path("c.png")).good());
}

// The engine's offsets are 32-bit, as the recorders' are: a larger file
// (once wrapped, and then indexed by its size's low half) is refused with
// the reason, and the command ends.
TEST(RenderCommand, RefusesAFileOfFourGibibytesOrMore) {
  test::ScratchDir folder;
  SampleOptions o = ThreeParts(folder);
  o.parts = 1;
  const std::string path = WriteRecording(o);
  for (const off_t size : {off_t{1} << 32, (off_t{1} << 32) + (off_t{1} << 29)}) {
    ASSERT_EQ(::truncate(path.c_str(), size), 0);  // sparse: nothing is written
    const ToolOutcome render =
        RunTool(folder, "render " + Quoted(path) + " --records 100 --out " + Quoted(folder.Path("r.png")));
    EXPECT_EQ(render.status, 1) << size;
    EXPECT_NE(render.err.find("larger than the format allows"), std::string::npos) << render.err;
  }
}

// What `play` writes to standard error when that is a terminal.
std::string PlayOnATerminal(const ScratchDir& folder, const std::string& path, int seconds) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no terminal";
  const std::string secondsText = std::to_string(seconds);
  const pid_t child = ::fork();
  if (child == 0) {
    // Standard output goes to a file of its own so that the terminal carries only standard error;
    // the caller reads the file afterwards.
    const int out = ::open((folder.Path("play.out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    ::execl(VARNEL_TOOL, VARNEL_TOOL, "play", path.c_str(), "--seconds", secondsText.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(slave);
  // The parent's slave end had to be closed first: while a copy is open, the master does not
  // report the end after the tool exits.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // The one-second wait lets the deadline be checked even while the tool is silent.
    if (::poll(&p, 1, 1'000) > 0) {
      char buffer[512];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the tool is gone
      text.append(buffer, static_cast<size_t>(got));
    }
    // The loop is not left here: the kill closes the child's end, and a later read then fails and
    // ends it.
    if (std::chrono::steady_clock::now() > deadline) ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  return text;
}

TEST(PlayCommand, ShowsTheRecordingTimeReachedOnATerminalOnly) {
  ScratchDir folder;
  SampleOptions o = ThreeParts(folder);
  o.parts = 1;
  o.seconds = 20;
  const std::string path = WriteRecording(o);

  const std::string watched = PlayOnATerminal(folder, path, 3);
  const std::regex progress("varnel-tool play: 2007-03-05 14:07:[0-9][0-9]");
  // A default-constructed sregex_iterator marks the end, so the distance is the number of matches.
  const auto shown = std::distance(std::sregex_iterator(watched.begin(), watched.end(), progress), {});
  EXPECT_GE(shown, 2) << watched;
  EXPECT_NE(test::Slurp(folder.Path("play.out")).find("\"shown\":"), std::string::npos);

  // RunTool sends standard error to a file, so here it is no terminal and the progress text must
  // be absent.
  const ToolOutcome logged = RunTool(folder, "play " + Quoted(path) + " --seconds 2");
  EXPECT_EQ(logged.status, 0) << logged.err;
  EXPECT_EQ(logged.err.find("varnel-tool play:"), std::string::npos) << logged.err;
  EXPECT_EQ(logged.err.find("===>>>"), std::string::npos) << "debug output only when asked:\n" << logged.err;
}

// A picture a second, so that each has a time of its own; with sound, so
// that the opening opens the sound outputs, on a machine with no sound server
// and no runtime folder.
TEST(PlayCommand, TellsTheTimesOfTheFirstAndLastPictureShownAndNothingOfTheSoundItDidNotPlay) {
  ScratchDir folder;
  SampleOptions o = ThreeParts(folder);
  o.parts = 1;
  o.seconds = 4;
  o.picturesPerSecond = 1;
  o.audio = true;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(o, manifest)));
  std::vector<RecTime> pictures;
  for (const SampleRecord& r : manifest.records)
    if (r.type == SampleRecordType::Picture) pictures.push_back(r.time);
  ASSERT_EQ(pictures.size(), 4u);
  test::ScopedEnvironment noServer("PULSE_SERVER", "unix:" + folder.Path("no-server"));
  test::ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", "");

  // The opening shows the first picture; Play the rest.
  const std::string path = Quoted(o.outPath);
  const ToolOutcome played = RunTool(folder, "play " + path + " --seconds 10");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("\"ended\":true"), std::string::npos) << played.out;
  EXPECT_NE(played.out.find("\"first\":\"" + FormatRecTime(pictures[1]) + "\",\"last\":\"" +
                            FormatRecTime(pictures[3]) + "\"}"),
            std::string::npos)
      << played.out;
  const ToolOutcome back = RunTool(folder, "play " + path + " --mode reverse --fraction 1 --seconds 10");
  EXPECT_NE(back.out.find("\"last\":\"" + FormatRecTime(pictures[0]) + "\"}"), std::string::npos) << back.out;

  // Neither these nor the toolkit say anything of sound or runtime folders.
  const std::string commands[] = {
      "play " + path + " --seconds 1",
      "render " + path + " --out " + Quoted(folder.Path("r.png")),
      "export " + path + " --camera 1 --out " + Quoted(folder.Path("e.avi")),
      "timeline " + path + " --png " + Quoted(folder.Path("t.png")),
  };
  for (const std::string& command : commands) {
    const ToolOutcome run = RunTool(folder, command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
    EXPECT_EQ(run.err, "") << command;
  }
}

}  // namespace
}  // namespace varnel
