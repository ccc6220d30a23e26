// varnel-tool verify: an export record's files hashed again.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Commands.h"
#include "export/ExportRecord.h"
#include "app/ToolInput.h"
#include "platform/File.h"

int RunVerify(int argc, char** argv) {
  using namespace varnel;
  if (argc != 2 || std::string_view(argv[1]) == "--help") {
    std::fputs("usage: varnel-tool verify FILE.json\n\n"
               "Hashes again the export and the source files an export record names and\n"
               "prints one JSON line per file with whether it still matches.\n"
               "Exit status: 0 all match, 1 some do not, 2 no export record.\n",
               argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : kUsageStatus;
  }
  // A record is a few kilobytes; a backup given by mistake is not read whole,
  // and a FIFO or a device is not waited on.
  ReadError error;
  const std::optional<std::string> record = ReadWholeFile(argv[1], 1u << 20, &error);
  if (!record && error.kind == ReadError::Kind::TooLarge) {
    std::fprintf(stderr, "varnel-tool verify: %s: not an export record\n", argv[1]);
    return kUsageStatus;
  }
  if (!record) {
    std::fprintf(stderr, "varnel-tool verify: %s: cannot be opened: %s\n", argv[1], DescribeReadError(error).c_str());
    return kUsageStatus;
  }
  const std::string& text = *record;
  std::vector<VerifiedFile> files;
  if (!VerifyExportRecord(text, files)) {
    std::fprintf(stderr, "varnel-tool verify: %s: not an export record\n", argv[1]);
    return kUsageStatus;
  }
  bool all = true;
  for (const VerifiedFile& f : files) {
    std::printf("{\"path\": %s, \"match\": %s}\n", JsonQuoted(f.path).c_str(), f.match ? "true" : "false");
    all = all && f.match;
  }
  return all ? 0 : kUnusableStatus;
}
