#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/SourceHashes.h"
#include "platform/Result.h"

namespace varnel {

// What proves an export's origin: written beside it as FILE.json.
struct ExportRecord {
  std::string output;                // the exported file
  std::vector<std::string> sources;  // the files of the recording it came from
  int camera = 0;                    // 1-based; 0 for a picture of several (cameras)
  std::vector<int> cameras{};        // 1-based: the cameras of a picture of several
  std::string from, to;              // the time range asked for ("" = the recording's ends)
  uint32_t frames = 0;
  std::vector<std::pair<std::string, std::string>> settings;  // name, value as given
  std::string exportedAt;                                     // local time of the export
  std::string tool = "varnel-tool";                           // the program that exported
  std::vector<std::string> edits{};                           // the picture's edits in the order applied
  // The sources' hashes when already known (one per source, in order); else
  // each source is hashed while the record is written.
  std::optional<std::vector<SourceDigest>> sourceDigests{};
};

// "YYYY-MM-DD hh:mm:ss" of the local time now.
std::string LocalTimeText();

// Hashes the output and every source and writes OUTPUT.json beside the
// output: created under no name, then named, never over an existing file
// or through a symlink. Each file is named by its absolute path and by its
// path from the record's folder, so that a record moved with its export and
// its sources still finds them. The record's path, or why it cannot be
// written (nothing is left then).
Result<std::string> WriteExportRecord(const ExportRecord& record);

// Paths are bytes: quote, backslash and control characters escaped, nothing
// else changed, so that a record gives back the very bytes it names.
std::string JsonQuoted(const std::string& text);

// One file of a record checked again.
enum class FileCheck { Match, Changed, NotFound };
struct VerifiedFile {
  std::string path;  // where it was found; the path recorded when nowhere
  FileCheck check = FileCheck::NotFound;
  bool match = false;
  std::vector<std::string> lookedAt{};  // the places tried, in order
};
// The files a record names with their hashes, checked again: each looked
// for beside the record first (its path relative to recordPath's folder),
// then at its absolute path. Malformed when the text is no export record.
// Records written before relative paths were kept name each file as typed
// (relative to the exporter's folder): beside the record, then as given.
Result<std::vector<VerifiedFile>> VerifyExportRecord(const std::string& text, const std::string& recordPath);

}  // namespace varnel
