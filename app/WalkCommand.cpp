// varnel-tool walk: the loading thread's walk through a backup, record by
// record, with a display side that takes every slot at once (no pacing, no
// decoding).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/AtOption.h"
#include "app/Commands.h"
#include "app/PlayModeNames.h"
#include "app/ToolInput.h"
#include "backup/BackupClassifier.h"
#include "player/WalkSession.h"
#include "records/RecTimeText.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

constexpr const char* kWalkHelp =
    "usage: varnel-tool walk PATH [--mode M] [--cameras MASK] [--fraction F | --at T] [--limit N]\n"
    "\n"
    "Opens PATH as the file dialog does (which shows the first picture), optionally\n"
    "seeks the slider to F (0..1), sets the play mode and runs the loading thread.\n"
    "Prints one JSON line per record handed to the display, in order, then\n"
    "{\"end\":R} with the pass result that paused the engine, or {\"end\":\"limit\"}.\n"
    "\n"
    "  --mode M       play (default), reverse, fast-forward, rewind, first, last,\n"
    "                 step-forward, step-backward\n"
    "  --cameras MASK selected cameras in hexadecimal (bit n = camera n + 1);\n"
    "                 default all cameras of the recording\n"
    "  --fraction F   slider position to seek to before the mode is set\n"
    "  --at T         go to the first picture at or after T (\"YYYY-MM-DD hh:mm:ss\",\n"
    "                 or hh:mm:ss on the recording's first day) as a slider seek\n"
    "                 does, then step forward onto it (the default mode) or play\n"
    "                 the mode from it; a time outside the recording is refused\n"
    "  --limit N      stop after N records\n";

// The raw header bytes are laid out differently in the two kinds of recording, so the caller's
// flag picks the struct that decodes them.
void PrintRecord(const WalkedRecord& record, bool blockStream) {
  if (blockStream) {
    const RvdeBlockHeader h = RvdeBlockHeader::FromBytes(record.header);
    std::printf("{\"offset\":%u,\"size\":%d,\"time\":\"%s\"}\n", record.offset, record.size,
                FormatRecTime(RecTimeOf(h)).c_str());
  } else {
    const FrameHeader h = FrameHeader::FromBytes(record.header);
    std::printf("{\"file\":%d,\"offset\":%u,\"camera\":%u,\"blockCount\":%u,\"fieldCounter\":%u,\"time\":\"%s\"}\n",
                record.fileIndex, record.offset, h.camera, h.blockCount, h.fieldCounter,
                FormatRecTime(RecTimeOf(h)).c_str());
  }
  // Each line leaves at once, so a reader on a pipe can follow the walk and keeps the lines
  // printed so far if it is stopped.
  std::fflush(stdout);
}

}  // namespace

// Checks the arguments, opens the path for its kind and its index, turns --at into a seek and a
// list of modes, and lets WalkRecording do the walk, which hands its records back through
// onRecord.
int RunWalk(int argc, char** argv) {
  std::string path;
  PlayMode mode = PlayMode::Play;
  long limit = 0;
  // -1 lies outside the accepted 0..1 and so marks that no position was given.
  double fraction = -1;
  std::string at;
  bool haveMode = false;
  // Kept apart from mask, because --cameras 0 is accepted and must not be taken for no option at
  // all.
  bool haveMask = false;
  ChannelMask mask = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kWalkHelp, stdout);
      return 0;
    } else if (arg == "--mode" && hasValue) {
      haveMode = true;
      if (!ParsePlayModeName(argv[++i], mode)) {
        std::fprintf(stderr, "varnel-tool walk: unknown mode '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--cameras" && hasValue) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(argv[++i], &end, 16);
      // Refuses empty text, trailing characters and values over 32 bits. A mask of 5 is binary 101
      // and selects cameras 1 and 3.
      if (!*argv[i] || *end || value > 0xFFFFFFFFul) {
        std::fprintf(stderr, "varnel-tool walk: bad camera mask '%s'\n", argv[i]);
        return 2;
      }
      mask = static_cast<ChannelMask>(value);
      haveMask = true;
    } else if (arg == "--fraction" && hasValue) {
      char* end = nullptr;
      fraction = std::strtod(argv[++i], &end);
      // Written as a negated range so that NaN, for which both comparisons are false, is refused
      // as well.
      if (*end || !(fraction >= 0 && fraction <= 1)) {
        std::fprintf(stderr, "varnel-tool walk: the fraction must lie in 0..1\n");
        return 2;
      }
    } else if (arg == "--at" && hasValue) {
      at = argv[++i];
    } else if (arg == "--limit" && hasValue) {
      char* end = nullptr;
      limit = std::strtol(argv[++i], &end, 10);
      // Text without digits gives 0 and is refused here too, so the 0 that limit starts with can
      // only mean that no limit was given.
      if (*end || limit <= 0) {
        std::fprintf(stderr, "varnel-tool walk: the limit must be a positive number\n");
        return 2;
      }
    } else if (path.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::fprintf(stderr, "varnel-tool walk: unexpected argument '%s' (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs(kWalkHelp, stderr);
    return 2;
  }

  WalkOptions options;
  options.modes = {mode};
  options.haveCameras = haveMask;
  options.cameras = mask;
  options.fraction = fraction;
  options.limit = limit;
  const ToolInput input = OpenToolInput("walk", path);
  const int kind = input.kind;
  if (kind == kNotABackup) return kUsageStatus;
  // Printed before the walk, with the status kept for the end: unreadable parts do not stop the
  // walk, but a completed one then returns 1.
  const int partsStatus = ReportUnreadableParts("walk", input);
  const bool blockStream = kind == kBlockStreamFile;
  // Where the slider cannot reach the picture asked for, steps lead up to it
  // unprinted.
  long unprinted = 0;
  if (!at.empty()) {
    const AtTarget target = ResolveAt("walk", input, at, haveMask ? mask : ~ChannelMask{0});
    if (target.status) return target.status;
    options.fraction = target.fraction;
    // One step forward for each picture between the seek position and the target, then the mode
    // itself. With picturesBefore 2 and no --mode the list is three StepForward: two records are
    // swallowed and the third is printed. With --mode play it is two steps, then Play.
    options.modes.assign(static_cast<size_t>(target.picturesBefore), PlayMode::StepForward);
    options.modes.push_back(haveMode ? mode : PlayMode::StepForward);
    unprinted = target.picturesBefore;
  }
  // unprinted is held by reference and counts down across calls, so it has to outlive the walk.
  options.onRecord = [blockStream, &unprinted](const WalkedRecord& record) {
    if (unprinted > 0) --unprinted;
    else PrintRecord(record, blockStream);
  };
  const WalkOutcome outcome = WalkRecording(path, options);
  if (!outcome.opened) {
    std::fprintf(stderr, "varnel-tool walk: %s: cannot be indexed\n", path.c_str());
    return kUnusableStatus;
  }
  if (outcome.timedOut) {
    std::fprintf(stderr, "varnel-tool walk: the walk of %s did not end\n", path.c_str());
    return kUnusableStatus;
  }
  // The last pass result is the one that paused the engine; 4 is printed when the walk brought
  // none.
  if (outcome.limitReached) std::printf("{\"end\":\"limit\"}\n");
  else std::printf("{\"end\":%d}\n", outcome.passResults.empty() ? 4 : outcome.passResults.back());
  return partsStatus;
}
