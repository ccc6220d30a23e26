// varnel-tool export as a script runs it: the files it writes, what it
// prints, and a clip ended by SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/SampleFixture.h"
#include "tests/support/WaitUntil.h"

namespace varnel {
namespace {

// VARNEL_BINARY_DIR must be set in the environment before the tests run, as the path of the tool
// is built from it on each call.
std::string Tool() { return std::string(std::getenv("VARNEL_BINARY_DIR")) + "/app/varnel-tool"; }

// Within single quotes the shell takes every character as it is except the quote itself, so a
// quote closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns standard output only; callers add 2>&1 or 2>/dev/null to say what happens to the errors.
// The pipe is read to its end before pclose waits for the command, so a long output cannot block
// it. The exit code is -1 if the command could not be started or was ended by a signal.
std::string RunShell(const std::string& command, int* exitCode = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pipe ? ::pclose(pipe) : -1;
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A field of the tool's one JSON line ("frames", "path", "sha256").
std::string Field(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  // The 3 covers the two quotes and the colon around the key: for "frames": the value starts 6 + 3
  // = 9 characters on. The value must follow the colon without a blank.
  size_t begin = at + key.size() + 3;
  const bool quoted = json[begin] == '"';
  if (quoted) ++begin;
  // A quoted value ends at the next quote, with no care for escapes, and a bare number ends at a
  // comma or a closing brace.
  const size_t end = json.find_first_of(quoted ? "\"" : ",}", begin);
  return json.substr(begin, end - begin);
}

std::map<std::string, std::string> Probe(const std::string& path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(
      RunShell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=codec_name,nb_read_frames,r_frame_rate,width,height:format_tags=comment "
               "-of default=noprint_wrappers=1 " +
               Quote(path) + " 2>&1"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) values["error"] += line;
    else values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Whether some process has a file of at least bytes open for folder: an
// export still being written has no name there, only its descriptor.
bool ExportUnderWay(const std::string& folder, off_t bytes) {
  std::error_code error;
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
      struct stat status {};
      if (target.rfind(folder + "/", 0) == 0 && ::stat(fd.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
          status.st_size >= bytes)
        return true;
    }
  }
  return false;
}

// Runs the tool in a child with its output in out; the child's id.
pid_t StartExport(const std::vector<std::string>& args, const std::string& out) {
  // Spawned, not forked: a child forked from this threaded (and perhaps
  // sanitized) process could block on a lock another thread held at the
  // fork before it reaches exec, and the export would never start.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>("varnel-tool"), const_cast<char*>("export")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, Tool().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : child;
}

// All tests read the one shared recording and must leave it unchanged. Each test has its own
// output folder, so file names such as clip.avi do not clash between them.
class ExportCommandTest : public ::testing::Test {
 protected:
  static SampleOptions Recording() {
    SampleOptions o;
    o.cameras = 4;
    o.seconds = 20;
    o.picturesPerSecond = 16;
    o.start = RecTime{2008, 3, 0, 14, 9, 5, 0, 0};
    o.seed = 3;
    return o;
  }
  // One recording for the suite: writing it costs more than the exports.
  static void SetUpTestSuite() { shared = new test::SampleFixture(Recording()); }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  static inline test::SampleFixture* shared = nullptr;
  // Bound when the test object is made, which comes after SetUpTestSuite, so the shared recording
  // exists by then.
  test::SampleFixture& sample = *shared;
  test::ScratchDir outputs;
  std::string Out(const std::string& name) const { return outputs.Path(name); }
  // Standard error is dropped so that the result holds just the JSON line that Field reads.
  std::string Export(const std::string& arguments, int* exitCode = nullptr) {
    return RunShell(Tool() + " export " + Quote(sample.Path()) + " " + arguments + " 2>/dev/null", exitCode);
  }
};

TEST_F(ExportCommandTest, AClipOfOneCameraAndItsChecksum) {
  int code = -1;
  const std::string json = Export("--camera 2 --rate 12 --out " + Quote(Out("clip.avi")), &code);
  ASSERT_EQ(code, 0) << json;
  EXPECT_EQ(Field(json, "path"), Out("clip.avi"));
  auto probe = Probe(Out("clip.avi"));
  // Looking up a key that is absent adds an empty string to the map, so an empty "error" means
  // ffprobe complained of nothing.
  EXPECT_EQ(probe["error"], "");
  EXPECT_EQ(probe["codec_name"], "mjpeg");
  EXPECT_EQ(probe["r_frame_rate"], "12/1");
  EXPECT_EQ(probe["nb_read_frames"], Field(json, "frames"));
  // More than 40 pictures in 20 seconds is over two a second, which rules out a clip that stopped
  // early or lost most of its pictures.
  EXPECT_GT(std::stoi(Field(json, "frames")), 40);
  EXPECT_EQ(probe["TAG:comment"], "Camera 02 2008/03/14 09:05:00");
  // sha256sum prints 64 hexadecimal digits and then the file name, so the first 64 characters are
  // the hash.
  EXPECT_EQ(RunShell("sha256sum " + Quote(Out("clip.avi"))).substr(0, 64), Field(json, "sha256"));

  // The same again: a new name, the first clip untouched.
  const std::string again = Export("--camera 2 --rate 12 --out " + Quote(Out("clip.avi")));
  EXPECT_EQ(Field(again, "path"), Out("clip_2.avi"));
  EXPECT_EQ(RunShell("sha256sum " + Quote(Out("clip.avi"))).substr(0, 64), Field(json, "sha256"));
}

TEST_F(ExportCommandTest, TheTimeWindowChoosesThePictures) {
  // The second named by --to is included to its end, so 10, 11 and 12 give three seconds and not
  // two.
  const std::string window =
      Export("--camera 3 --from '2008-03-14 09:05:10' --to '2008-03-14 09:05:12' --out " + Quote(Out("part.avi")));
  const std::string whole = Export("--camera 3 --out " + Quote(Out("whole.avi")));
  auto probe = Probe(Out("part.avi"));
  EXPECT_EQ(probe["TAG:comment"], "Camera 03 2008/03/14 09:05:10") << "the first picture at or after --from";
  const int frames = std::stoi(Field(window, "frames"));
  // Three of the twenty seconds.
  EXPECT_NEAR(frames, std::stoi(Field(whole, "frames")) * 3 / 20.0, 4);
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(frames));

  // The .jpg ending asks for a single picture, so --from needs no --to here.
  const std::string still = Export("--camera 3 --from '2008-03-14 09:05:10' --out " + Quote(Out("still.jpg")));
  EXPECT_EQ(Field(still, "frames"), "1");
  auto picture = Probe(Out("still.jpg"));
  EXPECT_EQ(picture["codec_name"], "mjpeg");
  EXPECT_EQ(picture["width"], probe["width"]);
  EXPECT_EQ(picture["height"], probe["height"]);
}

TEST_F(ExportCommandTest, SigtermEndsTheClipComplete) {
  const std::string clip = Out("cut.avi");
  const std::string output = Out("cut.json");
  const pid_t child = StartExport({sample.Path(), "--camera", "1", "--out", clip}, output);
  ASSERT_GE(child, 0);
  // Once the first pictures are in the file, well before the end.
  ASSERT_TRUE(test::WaitUntil([&] { return ExportUnderWay(outputs.Path(), 20'000); }));
  ::kill(child, SIGTERM);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(exitStatus));
  EXPECT_EQ(WEXITSTATUS(exitStatus), 128 + SIGTERM);
  const std::string json = RunShell("cat " + Quote(output));
  auto probe = Probe(clip);
  EXPECT_EQ(probe["error"], "") << "the clip is complete";
  EXPECT_EQ(probe["nb_read_frames"], Field(json, "frames")) << json;
  EXPECT_NE(RunShell("grep -c idx1 " + Quote(clip)), "0\n") << "the index was written";
}

TEST_F(ExportCommandTest, BadArgumentsGetOneLineAndAnError) {
  // In turn: a camera number out of range, a file ending that export does not take, no output
  // path, and a time that cannot be read. Standard error is merged in, so the single line counted
  // below is all the tool printed.
  for (const std::string arguments :
       {"--camera 17 --out x.avi", "--camera 1 --out x.png", "--camera 1", "--camera 1 --from yesterday --out x.avi"}) {
    int code = 0;
    const std::string error = RunShell(Tool() + " export " + Quote(sample.Path()) + " " + arguments + " 2>&1", &code);
    EXPECT_EQ(code, 2) << arguments;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  }
}

// What a command said on standard error, without the windowing library's
// notes about the environment.
std::string ErrorLines(const std::string& command, int* exitCode, const std::string& errorFile) {
  RunShell(command + " >/dev/null 2>" + Quote(errorFile), exitCode);
  return RunShell("grep -v '^QStandardPaths' " + Quote(errorFile));
}

// A user's NAME.json, or a symlink there, is never written: the export and
// its record move to _2 together. A killed export leaves no part of a clip.
TEST_F(ExportCommandTest, NothingOfTheUsersIsReplacedAndAKilledExportLeavesNothing) {
  ASSERT_EQ(RunShell("echo keep > " + Quote(Out("b.avi.json")) + " && ln -s " + Quote(Out("target")) + " " +
                     Quote(Out("d.avi.json"))),
            "");
  for (const std::string name : {"b", "d"}) {
    int code = -1;
    const std::string json = Export("--camera 1 --to '2008-03-14 09:05:01' --out " + Quote(Out(name + ".avi")), &code);
    EXPECT_EQ(code, 0) << json;
    EXPECT_EQ(Field(json, "path"), Out(name + "_2.avi"));
    EXPECT_NE(RunShell("cat " + Quote(Out(name + "_2.avi.json"))).find(Field(json, "sha256")), std::string::npos);
  }
  EXPECT_EQ(RunShell("cat " + Quote(Out("b.avi.json"))), "keep\n");
  EXPECT_FALSE(std::filesystem::exists(Out("target"))) << "written through the symlink";

  std::filesystem::create_directories(Out("killed"));
  const pid_t child = StartExport({sample.Path(), "--camera", "1", "--out", Out("killed/k.avi")}, Out("killed.out"));
  ASSERT_GE(child, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return ExportUnderWay(Out("killed"), 20'000); }));
  ::kill(child, SIGKILL);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  EXPECT_TRUE(std::filesystem::is_empty(Out("killed"))) << RunShell("ls -la " + Quote(Out("killed")));
}

// A source cut short while it is exported: the clip holds what was there,
// and the export says it is short, in its status and in its record.
TEST_F(ExportCommandTest, ASourceThatShrinksDuringTheExportEndsItWithAFailure) {
  const std::string copy = Out("S.ajp");
  std::filesystem::copy_file(sample.Path(), copy);
  // The clip in a folder of its own: the source beside it is open and large
  // from the start, and would pass for a clip under way before the opening
  // has indexed it.
  std::filesystem::create_directories(Out("clip"));
  const pid_t child = StartExport({copy, "--camera", "1", "--out", Out("clip/short.avi")}, Out("short.out"));
  ASSERT_GE(child, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return ExportUnderWay(Out("clip"), 20'000); }, std::chrono::minutes(5)));
  // Held still while the file is cut, so that the pass has read only its start.
  ::kill(child, SIGSTOP);
  ASSERT_EQ(::truncate(copy.c_str(), static_cast<off_t>(std::filesystem::file_size(copy) / 3)), 0);
  ::kill(child, SIGCONT);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(exitStatus));
  EXPECT_EQ(WEXITSTATUS(exitStatus), 1);
  const std::string record = RunShell("cat " + Quote(Out("clip/short.avi.json")));
  EXPECT_NE(record.find("\"incomplete\": \"the source ended early: " + copy), std::string::npos) << record;
}

// A camera of which no picture can be decoded has nothing to export: no grey
// still, no one-picture clip.
TEST_F(ExportCommandTest, ACameraWithNoDecodablePictureIsRefused) {
  SampleOptions options = Recording();
  options.seconds = 3;
  options.grouping = SampleGrouping::Single;
  const test::SampleFixture damaged(options, "D.ajp");
  ASSERT_TRUE(damaged.Written());
  {
    std::fstream file(damaged.Path(), std::ios::in | std::ios::out | std::ios::binary);
    for (const SampleRecord& r : damaged.Manifest().records) {
      if (r.camera != 1 || r.blockCount < 2) continue;
      const std::string zeros((r.blockCount - 1) * 512u, '\0');
      file.seekp(r.offset + 512);
      file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
  }
  for (const std::string out : {"s.jpg", "c.avi", "dir/"}) {
    int code = -1;
    const std::string error = ErrorLines(
        Tool() + " export " + Quote(damaged.Path()) + " --camera 2 --out " + Quote(Out(out)), &code, Out("err"));
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(error.find("no picture of camera 2 could be decoded"), std::string::npos) << error;
  }
  EXPECT_EQ(RunShell("find " + Quote(outputs.Path()) + " -type f ! -name err"), "");
  // Camera 1 of the same recording exports as ever.
  int code = -1;
  const std::string json = RunShell(
      Tool() + " export " + Quote(damaged.Path()) + " --camera 1 --out " + Quote(Out("ok.jpg")) + " 2>/dev/null",
      &code);
  EXPECT_EQ(code, 0) << json;
}

// The clips of a --cameras line, each as its own object text.
std::vector<std::string> Clips(const std::string& json) {
  std::vector<std::string> clips;
  for (size_t at = json.find("{\"camera\":"); at != std::string::npos; at = json.find("{\"camera\":", at + 1))
    clips.push_back(json.substr(at, json.find('}', at) - at + 1));
  return clips;
}

TEST_F(ExportCommandTest, SeveralCamerasInOnePassAreTheClipsOfSingleExports) {
  const std::string window = "--from '2008-03-14 09:05:10' --to '2008-03-14 09:05:14'";
  int code = -1;
  const std::string json = Export("--cameras 4,1,3 " + window + " --out " + Quote(Out("pass")), &code);
  ASSERT_EQ(code, 0) << json;
  const std::vector<std::string> clips = Clips(json);
  ASSERT_EQ(clips.size(), 3u) << json;
  const int cameras[] = {1, 3, 4};
  for (size_t i = 0; i < clips.size(); ++i) {
    const int camera = cameras[i];
    const std::string name = "CAM0" + std::to_string(camera) + "_20080314_090510.avi";
    EXPECT_EQ(Field(clips[i], "camera"), std::to_string(camera));
    EXPECT_EQ(Field(clips[i], "path"), Out("pass/" + name));
    auto probe = Probe(Out("pass/" + name));
    EXPECT_EQ(probe["error"], "") << name;
    EXPECT_EQ(probe["codec_name"], "mjpeg");
    EXPECT_EQ(probe["nb_read_frames"], Field(clips[i], "frames"));
    EXPECT_EQ(probe["TAG:comment"], "Camera 0" + std::to_string(camera) + " 2008/03/14 09:05:10")
        << "the camera per file";
    const std::string record = RunShell("cat " + Quote(Out("pass/" + name + ".json")));
    EXPECT_NE(record.find("\"camera\": " + std::to_string(camera)), std::string::npos) << record;
    EXPECT_NE(record.find(Field(clips[i], "sha256")), std::string::npos) << record;

    // The same camera alone: the same pictures, the very same file.
    const std::string single = Export("--camera " + std::to_string(camera) + " " + window + " --out " +
                                      Quote(Out("single" + std::to_string(camera) + ".avi")));
    EXPECT_EQ(Field(single, "frames"), Field(clips[i], "frames")) << camera;
    EXPECT_EQ(Field(single, "sha256"), Field(clips[i], "sha256")) << camera;
  }
  // To the end of the data: every picture of the camera, the decoders' last
  // ones too.
  const std::string whole = Export("--cameras 2,3 --out " + Quote(Out("whole")));
  ASSERT_EQ(Clips(whole).size(), 2u) << whole;
  const std::string timeline = RunShell(Tool() + " timeline " + Quote(sample.Path()) + " --json");
  const std::string counted = "{\"camera\": 2, \"pictures\": ";
  ASSERT_NE(timeline.find(counted), std::string::npos) << timeline;
  const size_t at = timeline.find(counted) + counted.size();
  // Each either in the clip or counted as passed over (more in a second than the rate holds).
  const std::string clip = Clips(whole)[0];
  EXPECT_EQ(std::stoi(Field(clip, "pictures")) + std::stoi(Field(clip, "passedOver")),
            std::stoi(timeline.substr(at, timeline.find(',', at) - at)))
      << clip;
}

// A block stream's channels, their pictures decoded on the workers: each
// clip the one a single export of its camera writes.
TEST_F(ExportCommandTest, SeveralChannelsOfABlockStreamInOnePass) {
  SampleOptions options;
  options.blockStream = true;
  options.seconds = 6;
  options.picturesPerSecond = 8;
  options.start = RecTime{2009, 1, 0, 2, 3, 4, 5, 0};
  const test::SampleFixture stream(options, "s.rv");
  ASSERT_TRUE(stream.Written());
  int code = -1;
  const std::string json =
      RunShell(Tool() + " export " + Quote(stream.Path()) + " --cameras 1,3,4 --from '2009-01-02 03:04:07' --out " +
                   Quote(Out("channels")) + " 2>/dev/null",
               &code);
  ASSERT_EQ(code, 0) << json;
  const std::vector<std::string> clips = Clips(json);
  ASSERT_EQ(clips.size(), 3u) << json;
  for (const std::string& clip : clips) {
    const std::string camera = Field(clip, "camera");
    EXPECT_EQ(Probe(Field(clip, "path"))["TAG:comment"], "Camera 0" + camera + " 2009/01/02 03:04:07");
    const std::string single =
        RunShell(Tool() + " export " + Quote(stream.Path()) + " --camera " + camera +
                 " --from '2009-01-02 03:04:07' --out " + Quote(Out("single" + camera + ".avi")) + " 2>/dev/null");
    EXPECT_GT(std::stoi(Field(clip, "frames")), 10) << clip;
    EXPECT_EQ(Field(single, "frames"), Field(clip, "frames")) << camera;
    EXPECT_EQ(Field(single, "sha256"), Field(clip, "sha256")) << camera;
  }
}

// A camera recorded once a second: the clip plays as long as the recording
// (within one frame); as shown, it is every picture once at the rate.
SampleOptions OncePerSecond() {
  SampleOptions options;
  options.cameras = 4;
  options.grouping = SampleGrouping::Single;
  options.seconds = 12;
  options.picturesPerSecond = 4;
  options.start = RecTime{2010, 6, 0, 1, 8, 0, 0, 0};
  return options;
}

TEST_F(ExportCommandTest, AClipKeepsTheRecordingsTime) {
  const test::SampleFixture slow(OncePerSecond(), "slow.ajp");
  ASSERT_TRUE(slow.Written());
  struct Case {
    const char* options;
    bool keepsTime;
  };
  const Case cases[] = {{"--rate 10", true}, {"--rate 25", true}, {"--rate 10 --as-shown", false}};
  for (const Case& c : cases) {
    const std::string out = Out("slow" + std::to_string(&c - cases) + ".avi");
    int code = -1;
    const std::string json = RunShell(
        Tool() + " export " + Quote(slow.Path()) + " --camera 3 " + c.options + " --out " + Quote(out) + " 2>/dev/null",
        &code);
    ASSERT_EQ(code, 0) << json;
    const double rate = std::stod(std::string(c.options).substr(7, 2));
    const int pictures = std::stoi(Field(json, "pictures"));
    const int span = std::stoi(Field(json, "span"));
    EXPECT_GE(pictures, 10) << json;
    EXPECT_EQ(span, pictures - 1) << "one picture a second: " << json;
    const double duration =
        std::stod(RunShell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(out)));
    EXPECT_EQ(Probe(out)["nb_read_frames"], Field(json, "frames")) << c.options;
    if (c.keepsTime) {
      EXPECT_NEAR(duration, span, 1.0 / rate + 1e-3) << c.options;
      EXPECT_EQ(std::stoi(Field(json, "held")), std::stoi(Field(json, "frames")) - pictures) << json;
      EXPECT_EQ(Field(json, "passedOver"), "0") << json;
    } else {
      EXPECT_NEAR(duration, pictures / rate, 1e-3) << c.options;
      EXPECT_EQ(Field(json, "frames"), Field(json, "pictures")) << json;
    }
    const std::string record = RunShell("cat " + Quote(out + ".json"));
    EXPECT_NE(record.find("\"span\": \"" + std::to_string(span) + " s\""), std::string::npos) << record;
  }
}

// H.264 in MP4: every picture once, stamped with its recording time.
TEST_F(ExportCommandTest, AnMp4ClipStampsEachPictureWithItsRecordingTime) {
  const test::SampleFixture slow(OncePerSecond(), "slow.ajp");
  ASSERT_TRUE(slow.Written());
  int code = -1;
  const std::string out = Out("slow.mp4");
  const std::string json = RunShell(
      Tool() + " export " + Quote(slow.Path()) + " --camera 3 --from 08:00:02 --out " + Quote(out) + " 2>&1", &code);
  ASSERT_EQ(code, 0) << json;
  EXPECT_EQ(json.find("libx264"), std::string::npos) << "nothing of the library's on the terminal";
  std::istringstream lines(
      RunShell("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time:stream=codec_name:"
               "format_tags=title,comment,creation_time -of default=noprint_wrappers=1 " +
               Quote(out)));
  std::vector<double> times;
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (line.substr(0, eq) == "pts_time") times.push_back(std::stod(line.substr(eq + 1)));
    else values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  EXPECT_EQ(values["codec_name"], "h264");
  EXPECT_EQ(values["TAG:title"], "Camera 03");
  EXPECT_EQ(values["TAG:comment"], "Camera 03 2010/06/01 08:00:02");
  EXPECT_EQ(values["TAG:creation_time"].substr(0, 19), "2010-06-01T08:00:02");
  // The recording's seconds from 08:00:02 on, one picture each.
  ASSERT_EQ(std::to_string(times.size()), Field(json, "frames")) << json;
  ASSERT_EQ(std::to_string(times.size() - 1), Field(json, "span")) << json;
  ASSERT_GE(times.size(), 8u) << json;
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], double(i), 1e-3) << i;
  EXPECT_EQ(Field(json, "held"), "0");

  // Without the time drawn in, at another quality: the same times, other pictures.
  const std::string plain =
      RunShell(Tool() + " export " + Quote(slow.Path()) + " --camera 3 --from 08:00:02 --no-time --crf 0 --out " +
               Quote(Out("plain.mp4")) + " 2>/dev/null");
  EXPECT_EQ(Field(plain, "frames"), Field(json, "frames")) << plain;
  EXPECT_NE(Field(plain, "sha256"), Field(json, "sha256"));
  int refused = -1;
  EXPECT_EQ(Export("--camera 3 --crf 10 --out " + Quote(Out("x.avi")), &refused), "");
  EXPECT_EQ(refused, 2) << "--crf is for MP4 only";
}

// Each failure says why on one line, exits non-zero and leaves no clip.
TEST_F(ExportCommandTest, BadCameraListsAndFoldersLeaveNothing) {
  ASSERT_EQ(RunShell("echo x > " + Quote(Out("file"))), "");
  const std::pair<std::string, int> cases[] = {
      {"--cameras 1,1 --out D", 2},
      {"--cameras 0,2 --out D", 2},
      {"--cameras 1,17 --out D", 2},
      {"--cameras '' --out D", 2},
      {"--cameras 1, --out D", 2},
      {"--cameras 1,,2 --out D", 2},
      {"--cameras one --out D", 2},
      {"--cameras 1,2 --camera 3 --out D", 2},
      {"--cameras 1,5 --out D", 2},  // the recording has four cameras
      {"--cameras 1,2", 2},
      {"--cameras 1,2 --from '2008-03-14 09:05:12' --to '2008-03-14 09:05:10' --out D", 2},
      {"--cameras 1,2 --out " + Quote(Out("file") + "/D"), 1},    // no folder can be made there
      {"--cameras 1,2 --from '2008-03-14 10:00:00' --out D", 1},  // no picture in the window
  };
  for (auto [arguments, status] : cases) {
    if (const size_t at = arguments.find(" D"); at != std::string::npos)
      arguments.replace(at, 2, " " + Quote(Out("D")));
    int code = 0;
    const std::string error =
        ErrorLines(Tool() + " export " + Quote(sample.Path()) + " " + arguments, &code, Out("err"));
    EXPECT_EQ(code, status) << arguments;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << arguments << ": " << error;
    EXPECT_EQ(RunShell("find " + Quote(Out("D")) + " -name '*.avi*' 2>/dev/null"), "") << arguments;
  }
}

// A disk that fills up: the write that fails ends the export with one line,
// and no clip is left that looks whole, for one camera or several.
TEST_F(ExportCommandTest, AFullDiskLeavesNoClip) {
  for (const std::string& cameras :
       {"--camera 2 --out " + Quote(Out("full/one.avi")), "--cameras 1,2,3 --out " + Quote(Out("full"))}) {
    int status = 0;
    // Writes past 400 blocks fail (EFBIG), as on a full disk.
    const std::string error = ErrorLines("sh -c \"trap '' XFSZ; ulimit -f 400; exec " + Tool() + " export " +
                                             Quote(sample.Path()) + " " + cameras + "\"",
                                         &status, Out("err"));
    EXPECT_EQ(status, 1) << cameras;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("could not be written whole"), std::string::npos) << error;
    EXPECT_EQ(RunShell("find " + Quote(Out("full")) + " -type f"), "") << cameras;
    EXPECT_EQ(RunShell("ls " + Quote(Out("full")) + " | grep -c avi"), "0\n") << cameras;
  }
}

// Several recordings exported each on its own, into folders named after them.
TEST_F(ExportCommandTest, SeveralPathsWithJobsGiveOneLineEach) {
  ASSERT_EQ(RunShell("head -c 4096 /dev/zero > " + Quote(Out("zeros.ajp"))), "");
  int code = -1;
  const std::string lines =
      RunShell("cd / && " + Tool() + " export " + Quote(sample.Path()) + " " + Quote(Out("zeros.ajp")) +
                   " --jobs 2 --cameras 1,2 --to '2008-03-14 09:05:01' --out " + Quote(Out("jobs")) + " 2>/dev/null",
               &code);
  EXPECT_EQ(code, 1) << "one input failed";
  std::istringstream in(lines);
  std::string good, bad, extra;
  std::getline(in, good);
  std::getline(in, bad);
  EXPECT_FALSE(std::getline(in, extra)) << lines;
  EXPECT_EQ(good.rfind("{\"input\":\"" + sample.Path() + "\",\"clips\":[", 0), 0u) << good;
  const std::string folder = Out("jobs") + sample.Path();  // the input's path made relative
  ASSERT_EQ(Clips(good).size(), 2u) << good;
  EXPECT_EQ(Field(Clips(good)[1], "path"), folder + "/CAM02_20080314_090500.avi");
  EXPECT_EQ(Probe(folder + "/CAM02_20080314_090500.avi")["nb_read_frames"], Field(Clips(good)[1], "frames"));
  EXPECT_EQ(bad, "{\"input\":\"" + Out("zeros.ajp") + "\",\"error\":\"varnel-tool export: " + Out("zeros.ajp") +
                     ": not a backup file\",\"status\":2}");
  // Several paths need a folder to put each in, and one folder each.
  RunShell(Tool() + " export " + Quote(sample.Path()) + " " + Quote(Out("zeros.ajp")) + " --camera 1 >/dev/null 2>&1",
           &code);
  EXPECT_EQ(code, 2);
  RunShell(Tool() + " export " + Quote(sample.Path()) + " " + Quote(sample.Path()) + " --camera 1 --out " +
               Quote(Out("twice")) + " >/dev/null 2>&1",
           &code);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(RunShell("ls " + Quote(Out("twice")) + " 2>/dev/null"), "");
}

// SIGTERM to the jobs' parent reaches the export running, whose clip ends
// complete and keeps its line; the inputs not started say so.
TEST_F(ExportCommandTest, SigtermToSeveralPathsEndsTheRunningOneCompleteAndStartsNoMore) {
  const std::string second = Out("again.ajp");
  ASSERT_EQ(RunShell("ln -s " + Quote(sample.Path()) + " " + Quote(second)), "");
  const std::string folder = Out("cut");
  const std::string output = Out("cut.jsonl");
  const pid_t child = StartExport({sample.Path(), second, "--jobs", "1", "--camera", "1", "--out", folder}, output);
  ASSERT_GE(child, 0);
  const std::string clip = folder + sample.Path() + "/CAM01_20080314_090500.avi";
  ASSERT_TRUE(test::WaitUntil([&] { return ExportUnderWay(folder + sample.Path(), 20'000); }));
  ::kill(child, SIGTERM);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(exitStatus));
  EXPECT_EQ(WEXITSTATUS(exitStatus), 128 + SIGTERM);
  std::istringstream lines(RunShell("cat " + Quote(output)));
  std::string cut, notStarted;
  std::getline(lines, cut);
  std::getline(lines, notStarted);
  EXPECT_EQ(cut.rfind("{\"input\":\"" + sample.Path() + "\",\"status\":143,\"frames\":", 0), 0u) << cut;
  EXPECT_EQ(Probe(clip)["nb_read_frames"], Field(cut, "frames")) << "the clip is complete";
  EXPECT_EQ(notStarted, "{\"input\":\"" + second + "\",\"error\":\"not started: interrupted\",\"status\":143}");
}

}  // namespace
}  // namespace varnel
