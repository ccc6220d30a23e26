/*
 * Turns a command line into SampleOptions and has WriteSample write the recording from them.
 * RunSampleCommand reads the options in one pass and checks each value as it comes, then applies
 * the rules that need all of them: an output path, no backup options with a block stream, and
 * CheckSampleOptions. Only after that does it make the folder and start writing. Usage errors
 * return 2, failures from then on return 1.
 */
#include "app/SampleCommand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PixelBuffer.h"
#include "writer/SampleTime.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

// Limits such as 12 parts and 2048 pixels a side are plain text here, while the checks use
// kMaxSampleParts and kMaxPictureSide; a change to those has to be carried over by hand.
constexpr const char* kHelp =
    "usage: varnel-tool sample --out PATH [options]\n"
    "\n"
    "Writes a recording the way a recorder does: a recorder backup set (PATH,\n"
    "normally NAME.ajp, then NAME.AJ0, NAME.AJ1, ... for further parts) or a\n"
    "block-stream file. The same options always give the same bytes.\n"
    "\n"
    "options:\n"
    "  --out PATH            file to write (required); its folder is made\n"
    "  --block-stream        write a block-stream file of four JPEG channels\n"
    "  --type N              recorder type 1, 2, 3 or 4 (default 4)\n"
    "  --cameras N           4, 8 or 16 cameras (default 16)\n"
    "  --grouping G          0 single, 1 pairs, 2 quads, or mixed (default mixed)\n"
    "  --seconds N           length of the recording (default 20)\n"
    "  --fps F               pictures per second over all cameras; block-stream:\n"
    "                        blocks per second (default 4)\n"
    "  --parts N             files of the set, 1..12 (default 1); a player's set\n"
    "                        holds ten, so 11 and 12 write parts beyond it\n"
    "  --audio               record sound (types 3 and 4)\n"
    "  --ntsc                60 fields per second instead of 50\n"
    "  --start \"YYYY-MM-DD hh:mm:ss\"   time of the first picture (default 2007-03-05 14:07:09)\n"
    "  --seed N              seed of the recording's choices (default 1)\n"
    "  --payload-long        28-byte payload sub-header instead of 16\n"
    "  --threads N           encoder threads, 0 = the machine's (default 0)\n"
    "  --gap AT:S            no record (no block) for S seconds from AT seconds into the recording\n"
    "  --clock-jump AT:S     the clock set by S seconds (negative: back) from AT on,\n"
    "                        while the field counter runs on\n"
    "  --no-tail             end each file with its last record, without the padding\n"
    "                        a recorder leaves after it\n"
    "  --picture WxH         size of a block-stream file's pictures (default 720x288,\n"
    "                        352x240 with --ntsc), e.g. 720x480 or 720x576, each side\n"
    "                        at most 2048\n"
    "  --save-pictures DIR   also save each picture's codestream as DIR/00000.j2k,\n"
    "                        00001.j2k, .. in record order (DIR must exist)\n"
    "  --pictures DIR        take the pictures so numbered from DIR instead, e.g.\n"
    "                        another encoder's of those saved with the same options;\n"
    "                        each of its record's picture size and within its room\n"
    "\n"
    "--type, --cameras, --grouping, --parts, --audio, --payload-long,\n"
    "--save-pictures and --pictures are for recorder backups; a block-stream\n"
    "file has four channels and no sound.\n"
    "--picture is for block-stream files (a backup's picture sizes follow its grouping).\n"
    "Exit status: 0 written, 2 a usage error, 1 the recording could not be written.\n"
    "A mixed grouping of a recording with sound uses pairs and single pictures\n"
    "only: a quad picture turns the player's sound controls off.\n";

// Accepts a decimal number from low to high, both included, and leaves value untouched when it
// returns false. The text is copied because strtol needs a terminating zero, which a string_view
// does not promise.
bool ParseInt(std::string_view text, long low, long high, long& value) {
  const std::string copy(text);
  char* end = nullptr;
  // strtol reports overflow only through errno and does not clear it on success, so an old error
  // would otherwise refuse a good number.
  errno = 0;
  const long v = std::strtol(copy.c_str(), &end, 10);
  // The test on end refuses trailing text such as 12x. Empty text needs its own test, since there
  // end already points at the terminating zero.
  if (copy.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  value = v;
  return true;
}

// Like ParseInt but without a range, so negative numbers pass and callers check the sign where it
// matters. strtod also reads inf and nan, which isfinite turns away.
bool ParseDouble(std::string_view text, double& value) {
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (copy.empty() || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "varnel-tool sample: %s\n", message.c_str());
  return status;
}
int Usage(const std::string& message) { return Fail(message, 2); }

// Options that describe a recorder backup only.
constexpr std::string_view kRecorderOnly[] = {"--type",     "--cameras",      "--grouping", "--parts",
                                              "--audio",    "--payload-long", "--gap",      "--clock-jump",
                                              "--pictures", "--save-pictures"};

}  // namespace

int RunSampleCommand(int argc, char** argv) {
  SampleOptions o;
  // Names of the options as given, kept for the block-stream check after the loop. The option
  // values cannot serve for that: --type 4 looks the same as the default. An option given twice
  // simply overwrites its earlier value.
  std::vector<std::string_view> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    given.push_back(option);
    if (option == "--block-stream") {
      o.blockStream = true;
      continue;
    }
    if (option == "--audio") {
      o.audio = true;
      continue;
    }
    if (option == "--ntsc") {
      o.ntsc = true;
      continue;
    }
    if (option == "--payload-long") {
      o.payloadLong = true;
      continue;
    }
    if (option == "--no-tail") {
      o.tail = false;
      continue;
    }
    // Options that take a value. Testing the name here first lets an unknown option be reported as
    // unknown, not as lacking a value. A new option needs both an entry here and a branch below;
    // with the entry alone, its value would be read and dropped.
    static constexpr std::string_view kValued[] = {
        "--out",  "--type",    "--cameras", "--grouping",   "--seconds", "--fps",      "--parts",        "--start",
        "--seed", "--threads", "--gap",     "--clock-jump", "--picture", "--pictures", "--save-pictures"};
    if (std::find(std::begin(kValued), std::end(kValued), option) == std::end(kValued))
      return Usage("unknown option " + std::string(option) + " (see --help)");
    if (i + 1 >= argc) return Usage("option " + std::string(option) + " needs a value (see --help)");
    const std::string_view value = argv[++i];
    long n = 0;
    if (option == "--out") {
      o.outPath = value;
    } else if (option == "--type") {
      if (!ParseInt(value, 1, 4, n)) return Usage("--type must be 1, 2, 3 or 4");
      o.recorderType = static_cast<int>(n);
    } else if (option == "--cameras") {
      // The range only bounds the number; the list after it refuses the rest, such as 5 or 12.
      if (!ParseInt(value, 1, 16, n) || (n != 4 && n != 8 && n != 16)) return Usage("--cameras must be 4, 8 or 16");
      o.cameras = static_cast<int>(n);
    } else if (option == "--grouping") {
      // The word is tested first because it is no number. The numbers 0 to 2 are cast straight to
      // SampleGrouping, so its values must keep matching the ones in the help text.
      if (value == "mixed") o.grouping = SampleGrouping::Mixed;
      else if (ParseInt(value, 0, 2, n)) o.grouping = static_cast<SampleGrouping>(n);
      else return Usage("--grouping must be 0, 1, 2 or mixed");
    } else if (option == "--seconds") {
      if (!ParseDouble(value, o.seconds)) return Usage("--seconds needs a number");
    } else if (option == "--fps") {
      if (!ParseDouble(value, o.picturesPerSecond)) return Usage("--fps needs a number");
    } else if (option == "--parts") {
      if (!ParseInt(value, 1, kMaxSampleParts, n)) return Usage("--parts must lie from 1 to 12");
      o.parts = static_cast<int>(n);
    } else if (option == "--start") {
      const auto start = ParseSampleTime(value);
      if (!start) return Usage("--start must be a date and time \"YYYY-MM-DD hh:mm:ss\"");
      o.start = *start;
    } else if (option == "--seed") {
      // The limit is the largest uint32_t, so the cast below loses nothing. The literal needs a
      // long of 64 bits.
      if (!ParseInt(value, 0, 4'294'967'295L, n)) return Usage("--seed must be a number from 0 to 4294967295");
      o.seed = static_cast<uint32_t>(n);
    } else if (option == "--gap" || option == "--clock-jump") {
      // AT:SECONDS, both from the recording's start.
      double at = 0, seconds = 0;
      const std::string text(value);
      // Splits at the first colon: 10:-3600 gives at 10 and seconds -3600. A second colon would
      // stay in the seconds part and make ParseDouble refuse it.
      const size_t colon = text.find(':');
      if (colon == std::string::npos || !ParseDouble(text.substr(0, colon), at) ||
          !ParseDouble(text.substr(colon + 1), seconds) || at < 0)
        return Usage(std::string(option) + " needs AT:SECONDS");
      if (option == "--gap") {
        // Only a gap refuses a negative length; for a clock jump it means setting the clock back.
        if (seconds < 0) return Usage("--gap needs a length of at least 0 seconds");
        o.gapAt = at;
        o.gapSeconds = seconds;
      } else {
        o.clockJumpAt = at;
        // The jump is in whole seconds, so 2.5 becomes 2 and -2.5 becomes -2.
        o.clockJumpSeconds = static_cast<int>(seconds);
      }
    } else if (option == "--picture") {
      const std::string text(value);
      // Only a small x separates the sides, so 720X288 is refused. Each side is then checked on
      // its own from 1 to kMaxPictureSide.
      const size_t x = text.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(text.substr(0, x), 1, kMaxPictureSide, w) ||
          !ParseInt(text.substr(x + 1), 1, kMaxPictureSide, h))
        return Usage(PictureSizeRule());
      o.pictureWidth = static_cast<int>(w);
      o.pictureHeight = static_cast<int>(h);
    } else if (option == "--pictures") {
      o.picturesFolder = value;
    } else if (option == "--save-pictures") {
      o.savePicturesFolder = value;
    } else if (option == "--threads") {
      if (!ParseInt(value, 0, 64, n)) return Usage("--threads must lie from 0 to 64");
      o.threads = static_cast<int>(n);
    }
  }
  if (o.outPath.empty()) return Usage("--out PATH is required (see --help)");
  // Tested after the loop so that the order does not matter: --type 3 --block-stream is refused
  // just like --block-stream --type 3.
  if (o.blockStream) {
    for (const std::string_view option : kRecorderOnly)
      if (std::find(given.begin(), given.end(), option) != given.end())
        return Usage(std::string(option) + " does not apply to a block-stream file");
  }
  // Its failure text is shown as a usage error with status 2, before anything is created.
  if (const auto checked = CheckSampleOptions(o); !checked) return Usage(checked.Failure().text);

  // The folder of the recording is made, as a recorder's copy would make it.
  if (const std::filesystem::path folder = std::filesystem::path(o.outPath).parent_path(); !folder.empty()) {
    // A folder that already exists is no error for create_directories, and missing parents are
    // made along with it. A bare file name has no parent path and skips this block.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return Fail("cannot make " + folder.string() + ": " + made.message(), 1);
  }
  // WriteSample fills the manifest, which is read only when it succeeds: one line for each file
  // written, with its count of records or blocks and its size.
  SampleManifest manifest;
  if (const auto written = WriteSample(o, manifest); !written) return Fail(written.Failure().text, 1);
  for (const auto& file : manifest.files)
    std::printf("%s: %d %s, %u bytes\n", file.path.c_str(), file.recordCount, o.blockStream ? "blocks" : "records",
                file.fileSize);
  return 0;
}

}  // namespace varnel
