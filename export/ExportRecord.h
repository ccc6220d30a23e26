#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/SourceHashes.h"

namespace varnel {

// What proves an export's origin: written beside it as FILE.json.
struct ExportRecord {
  std::string output;                // the exported file
  std::vector<std::string> sources;  // the files of the recording it came from
  int camera = 0;                    // 1-based
  std::string from, to;              // the time range asked for ("" = the recording's ends)
  uint32_t frames = 0;
  std::vector<std::pair<std::string, std::string>> settings;  // name, value as given
  std::string exportedAt;            // local time of the export
  std::string tool = "varnel-tool";  // the program that exported
  std::vector<std::string> edits{};  // the picture's edits in the order applied
  // The sources' hashes when already known (one per source, in order); else
  // each source is hashed while the record is written.
  std::optional<std::vector<SourceDigest>> sourceDigests{};
};

// "YYYY-MM-DD hh:mm:ss" of the local time now.
std::string LocalTimeText();

// Hashes the output and every source and writes OUTPUT.json; the record's
// path, or "" when it cannot be written.
std::string WriteExportRecord(const ExportRecord& record);

// Paths are bytes: quote, backslash and control characters escaped, nothing
// else changed, so that a record gives back the very bytes it names.
std::string JsonQuoted(const std::string& text);

// One file of a record checked again.
struct VerifiedFile {
  std::string path;
  bool match = false;  // false also when it can no longer be read
};
// The files a record names with their hashes, checked again; false when the
// text is no export record.
bool VerifyExportRecord(const std::string& text, std::vector<VerifiedFile>& files);

}  // namespace varnel
