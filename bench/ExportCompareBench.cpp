// `varnel-tool export --camera 1` beside an FFmpeg transcode of the same
// pictures into a Motion-JPEG AVI, on a recorder backup (JPEG 2000, one
// camera per picture) and a block-stream file (JPEG), in one run. Each is
// timed whole and on its first second only: the difference gives the time a
// picture takes, and what the first second costs beyond its pictures is the
// fixed start (the process, the toolkit, the opening, the stop, the record).
//
// usage: varnel-export-bench [SECONDS]   (the recordings' length, default 120)
// VARNEL_TOOL names the varnel-tool to time (default: the one built with it).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/BackupClassifier.h"
#include "bench/BenchRecordings.h"
#include "display/BlockStreamChannels.h"
#include "display/CImageCodec.h"
#include "records/FrameHeader.h"
#include "records/RecTimeText.h"
#include "records/RecordRules.h"

extern char** environ;

namespace varnel {
namespace {

struct Run {
  double seconds = 0;    // wall clock
  double processor = 0;  // user and system, of the process and its threads
  bool ok = false;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the program with its output and errors to /dev/null.
Run Time(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Run run;
  pid_t pid = -1;
  const double started = Now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = Now() - started;
  run.processor = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Camera 1's pictures (of a block stream: channel 0's) as the files FFmpeg
// reads, NNNNN.j2k or NNNNN.jpg; how many, and how many of them fall in the
// recording's first second.
struct Extracted {
  std::string pattern;
  int count = 0;
  int firstSecond = 0;
  RecTime first{};
};

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

Extracted ExtractCameraOne(const std::string& recording, const std::string& folder) {
  Extracted e;
  RecordingPictures pictures;
  if (!CollectRecordingPictures(recording, pictures)) return e;
  std::filesystem::create_directories(folder);
  CImageCodec codec;
  char name[32];
  int64_t first = -1;
  for (const std::vector<uint8_t>& record : pictures.records) {
    const bool block = pictures.kind == kBlockStreamFile;
    const RecTime time =
        block ? RecTimeOf(RvdeBlockHeader::FromBytes(record.data())) : RecTimeOf(FrameHeader::FromBytes(record.data()));
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (block) {
      BlockStreamChannelWalk walk(record.data(), static_cast<int32_t>(record.size()));
      ChannelPicture channel;
      while (walk.Next(channel)) {
        if (channel.channel != 0) continue;
        size = channel.bytes;
        data = codec.NormaliseJpeg(record.data() + channel.offset, size);
        break;
      }
    } else if (FrameHeader::FromBytes(record.data()).camera == 0) {
      const PictureSpan span = RecorderCodestream(record);
      data = span.data;
      size = span.size;
      // Up to the end marker: a record pads its picture to its size.
      while (size >= 2 && !(data[size - 2] == 0xFF && data[size - 1] == 0xD9)) --size;
    }
    if (!data || size < 2) continue;
    std::snprintf(name, sizeof name, "/%05d.%s", e.count, block ? "jpg" : "j2k");
    if (!WriteFile(folder + name, data, static_cast<size_t>(size))) return {};
    if (first < 0) {
      first = CalendarSeconds(time);
      e.first = time;
    }
    if (CalendarSeconds(time) == first) ++e.firstSecond;
    ++e.count;
  }
  e.pattern = folder + (pictures.kind == kBlockStreamFile ? "/%05d.jpg" : "/%05d.j2k");
  return e;
}

std::vector<std::string> FfmpegTranscode(const std::string& decoder, const Extracted& e, int frames,
                                         const std::string& out) {
  std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-nostdin", "-y", "-f", "image2", "-framerate", "10"};
  if (!decoder.empty()) a.insert(a.end(), {"-c:v", decoder});
  a.insert(a.end(), {"-i", e.pattern, "-frames:v", std::to_string(frames), "-c:v", "mjpeg", "-q:v", "3", out});
  return a;
}

void Row(const char* what, const Run& whole, const Run& first, int pictures, int firstPictures) {
  const double perPicture = (whole.seconds - first.seconds) / std::max(pictures - firstPictures, 1);
  const double fixed = first.seconds - perPicture * firstPictures;
  std::printf("%-34s %6d %8.2f %8.2f %9.2f %10.1f %9.0f%s\n", what, pictures, whole.seconds, whole.processor,
              1000 * whole.processor / pictures, pictures / whole.seconds, 1000 * fixed,
              whole.ok && first.ok ? "" : "  (failed)");
}

void Compare(const std::string& label, const std::string& recording, const std::string& folder,
             const std::vector<std::string>& decoders) {
  const Extracted e = ExtractCameraOne(recording, folder + "/pictures");
  if (e.count == 0) {
    std::printf("%s: no picture of camera 1\n", label.c_str());
    return;
  }
  const char* tool = std::getenv("VARNEL_TOOL") ? std::getenv("VARNEL_TOOL") : VARNEL_TOOL_PATH;
  const std::string clips = folder + "/clips/";
  std::filesystem::create_directories(clips);
  const std::string to = FormatRecTime(e.first);
  const Run ours = Time({tool, "export", recording, "--camera", "1", "--out", clips});
  const Run oursFirst = Time({tool, "export", recording, "--camera", "1", "--to", to, "--out", clips});
  std::printf("\n%s: camera 1, %d pictures (%d in the first second)\n", label.c_str(), e.count, e.firstSecond);
  std::printf("%-34s %6s %8s %8s %9s %10s %9s\n", "", "pics", "wall s", "cpu s", "cpu ms/p", "pictures/s", "fixed ms");
  Row("varnel-tool export (4 workers)", ours, oursFirst, e.count, e.firstSecond);
  double fastest = 0;
  for (const std::string& decoder : decoders) {
    const std::string out = folder + "/ffmpeg.avi";
    const Run whole = Time(FfmpegTranscode(decoder, e, e.count, out));
    const Run first = Time(FfmpegTranscode(decoder, e, e.firstSecond, out));
    const std::string what = "ffmpeg " + (decoder.empty() ? std::string("(its own decoder)") : decoder) + " -> mjpeg";
    Row(what.c_str(), whole, first, e.count, e.firstSecond);
    if (whole.ok && (fastest == 0 || whole.seconds < fastest)) fastest = whole.seconds;
  }
  if (fastest > 0 && ours.ok) std::printf("ours / fastest ffmpeg (pictures/s): %.2f\n", fastest / ours.seconds);
}

}  // namespace
}  // namespace varnel

int main(int argc, char** argv) {
  using namespace varnel;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 120;
  if (seconds < 2) {
    std::fprintf(stderr, "usage: varnel-export-bench [SECONDS (2 or more)]\n");
    return 2;
  }
  BenchFolder folder;
  std::filesystem::create_directories(folder.Path() + "/backup");
  std::filesystem::create_directories(folder.Path() + "/blocks");
  SampleOptions backup;
  backup.outPath = folder.Path() + "/backup/REC.ajp";
  backup.cameras = 4;
  backup.grouping = SampleGrouping::Single;
  backup.seconds = seconds;
  backup.picturesPerSecond = 25;
  WriteBenchSample(backup);
  SampleOptions blocks;
  blocks.outPath = folder.Path() + "/blocks/REC.bin";
  blocks.blockStream = true;
  blocks.seconds = seconds;
  blocks.picturesPerSecond = 10;
  WriteBenchSample(blocks);

  std::FILE* load = std::fopen("/proc/loadavg", "r");
  char loadText[64] = {};
  if (load && std::fgets(loadText, sizeof loadText, load)) loadText[std::strcspn(loadText, "\n")] = 0;
  if (load) std::fclose(load);
  std::printf("machine: %ld cores, load %s; fixed: the first second's time beyond its pictures\n",
              sysconf(_SC_NPROCESSORS_ONLN), loadText);
  Compare("recorder backup, JPEG 2000 720 x 288", backup.outPath, folder.Path() + "/backup", {"", "libopenjpeg"});
  Compare("block stream, JPEG 720 x 288", blocks.outPath, folder.Path() + "/blocks", {""});
  return 0;
}
