#include "app/SampleCommand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "writer/SampleTime.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

constexpr const char* kHelp =
    "usage: varnel-tool sample --out PATH [options]\n"
    "\n"
    "Writes a recording the way a recorder does: a recorder backup set (PATH,\n"
    "normally NAME.ajp, then NAME.AJ0, NAME.AJ1, ... for further parts) or a\n"
    "block-stream file. The same options always give the same bytes.\n"
    "\n"
    "options:\n"
    "  --out PATH            file to write (required)\n"
    "  --block-stream        write a block-stream file of four JPEG channels\n"
    "  --type N              recorder type 1, 2, 3 or 4 (default 4)\n"
    "  --cameras N           4, 8 or 16 cameras (default 16)\n"
    "  --grouping G          0 single, 1 pairs, 2 quads, or mixed (default mixed)\n"
    "  --seconds N           length of the recording (default 20)\n"
    "  --fps F               pictures per second over all cameras; block-stream:\n"
    "                        blocks per second (default 4)\n"
    "  --parts N             files of the set, 1..10 (default 1)\n"
    "  --audio               record sound (types 3 and 4)\n"
    "  --ntsc                60 fields per second instead of 50\n"
    "  --start \"YYYY-MM-DD hh:mm:ss\"   time of the first picture (default 2007-03-05 14:07:09)\n"
    "  --seed N              seed of the recording's choices (default 1)\n"
    "  --payload-long        28-byte payload sub-header instead of 16\n"
    "  --threads N           encoder threads, 0 = the machine's (default 0)\n"
    "\n"
    "A mixed grouping of a recording with sound uses pairs and single pictures\n"
    "only: a quad picture turns the player's sound controls off.\n";

bool ParseInt(std::string_view text, long low, long high, long& value) {
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(copy.c_str(), &end, 10);
  if (copy.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseDouble(std::string_view text, double& value) {
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (copy.empty() || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "varnel-tool sample: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunSampleCommand(int argc, char** argv) {
  SampleOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (option == "--block-stream") { o.blockStream = true; continue; }
    if (option == "--audio") { o.audio = true; continue; }
    if (option == "--ntsc") { o.ntsc = true; continue; }
    if (option == "--payload-long") { o.payloadLong = true; continue; }
    static constexpr std::string_view kValued[] = {"--out",   "--type", "--cameras", "--grouping", "--seconds",
                                                   "--fps",   "--parts", "--start",  "--seed",     "--threads"};
    if (std::find(std::begin(kValued), std::end(kValued), option) == std::end(kValued))
      return Fail("unknown option " + std::string(option) + " (see --help)");
    if (i + 1 >= argc) return Fail("option " + std::string(option) + " needs a value (see --help)");
    const std::string_view value = argv[++i];
    long n = 0;
    if (option == "--out") {
      o.outPath = value;
    } else if (option == "--type") {
      if (!ParseInt(value, 1, 4, n)) return Fail("--type must be 1, 2, 3 or 4");
      o.recorderType = static_cast<int>(n);
    } else if (option == "--cameras") {
      if (!ParseInt(value, 1, 16, n) || (n != 4 && n != 8 && n != 16)) return Fail("--cameras must be 4, 8 or 16");
      o.cameras = static_cast<int>(n);
    } else if (option == "--grouping") {
      if (value == "mixed") o.grouping = SampleGrouping::Mixed;
      else if (ParseInt(value, 0, 2, n)) o.grouping = static_cast<SampleGrouping>(n);
      else return Fail("--grouping must be 0, 1, 2 or mixed");
    } else if (option == "--seconds") {
      if (!ParseDouble(value, o.seconds)) return Fail("--seconds needs a number");
    } else if (option == "--fps") {
      if (!ParseDouble(value, o.picturesPerSecond)) return Fail("--fps needs a number");
    } else if (option == "--parts") {
      if (!ParseInt(value, 1, 10, n)) return Fail("--parts must lie between 1 and 10");
      o.parts = static_cast<int>(n);
    } else if (option == "--start") {
      const auto start = ParseSampleTime(value);
      if (!start) return Fail("--start must be a date and time \"YYYY-MM-DD hh:mm:ss\"");
      o.start = *start;
    } else if (option == "--seed") {
      if (!ParseInt(value, 0, 4'294'967'295L, n)) return Fail("--seed must be a number from 0 to 4294967295");
      o.seed = static_cast<uint32_t>(n);
    } else if (option == "--threads") {
      if (!ParseInt(value, 0, 64, n)) return Fail("--threads must lie between 0 and 64");
      o.threads = static_cast<int>(n);
    }
  }
  if (o.outPath.empty()) return Fail("--out PATH is required (see --help)");

  SampleManifest manifest;
  std::string error;
  if (!WriteSample(o, manifest, error)) return Fail(error);
  for (const auto& file : manifest.files)
    std::printf("%s: %d %s, %u bytes\n", file.path.c_str(), file.recordCount, o.blockStream ? "blocks" : "records",
                file.fileSize);
  return 0;
}

}  // namespace varnel
