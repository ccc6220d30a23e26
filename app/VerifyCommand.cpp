// varnel-tool verify: an export record's files hashed again.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Commands.h"
#include "app/ToolInput.h"
#include "export/ExportRecord.h"
#include "platform/File.h"

namespace {
// A file the record names is nowhere to be read: not the same as changed.
constexpr int kNotFoundStatus = 3;
}  // namespace

// Reads the record, lets VerifyExportRecord check the files it names, prints one line per file and
// sums them up in the exit status. A record that cannot be read or understood ends with 2 before
// any file line is printed.
int RunVerify(int argc, char** argv) {
  using namespace varnel;
  // Anything but one argument is a usage error; inside, argc == 2 can then only mean --help, which
  // goes to standard output with status 0.
  if (argc != 2 || std::string_view(argv[1]) == "--help") {
    std::fputs(
        "usage: varnel-tool verify FILE.json\n\n"
        "Hashes again the export and the source files an export record names and\n"
        "prints one JSON line per file: {\"path\": P, \"match\": B, \"status\": S}, S being\n"
        "\"match\", \"changed\" (P holds other bytes) or \"not found\". Each file is\n"
        "looked for beside the record first (where it was relative to the record),\n"
        "then at its absolute path, so a record moved with its files still checks.\n"
        "Exit status: 0 all match, 1 some changed, 3 some not found (none changed),\n"
        "2 no export record.\n",
        argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : kUsageStatus;
  }
  // A record is a few kilobytes; a backup given by mistake is not read whole,
  // and a FIFO or a device is not waited on.
  const Result<std::string> record = ReadWholeFile(argv[1], 1u << 20);
  // The limit is 1 MiB (1 << 20 = 1048576 bytes). Size alone shows that this is no record, so the
  // message differs from that of a failed open.
  if (!record && record.Failure().kind == ErrorKind::TooLarge) {
    std::fprintf(stderr, "varnel-tool verify: %s: not an export record\n", argv[1]);
    return kUsageStatus;
  }
  if (!record) {
    std::fprintf(stderr, "varnel-tool verify: %s: cannot be opened: %s\n", argv[1], record.Failure().text.c_str());
    return kUsageStatus;
  }
  const std::string& text = *record;
  // The record's own path goes along so that files can be looked for beside it.
  const Result<std::vector<VerifiedFile>> verified = VerifyExportRecord(text, argv[1]);
  if (!verified) {
    std::fprintf(stderr, "varnel-tool verify: %s: %s\n", argv[1], verified.Failure().text.c_str());
    return kUsageStatus;
  }
  const std::vector<VerifiedFile>& files = *verified;
  bool changed = false, missing = false;
  for (const VerifiedFile& f : files) {
    const char* status = f.check == FileCheck::Match     ? "match"
                         : f.check == FileCheck::Changed ? "changed"
                                                         : "not found";
    // JsonQuoted brings its own quotation marks, so the path's %s stands without any.
    std::printf("{\"path\": %s, \"match\": %s, \"status\": \"%s\"}\n", JsonQuoted(f.path).c_str(),
                f.match ? "true" : "false", status);
    changed = changed || f.check == FileCheck::Changed;
    if (f.check != FileCheck::NotFound) continue;
    missing = true;
    std::string places;
    // Two places a and b read "not at a nor at b" in the message below.
    for (const std::string& place : f.lookedAt) places += (places.empty() ? "" : " nor at ") + place;
    std::fprintf(stderr, "varnel-tool verify: %s: not found (not at %s)\n", f.path.c_str(), places.c_str());
  }
  // Changed outranks missing: one changed and one missing file give 1, a missing one alone gives
  // 3.
  return changed ? kUnusableStatus : missing ? kNotFoundStatus : 0;
}
