// varnel-tool info: the index of a backup as one JSON object.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/AnomalyJson.h"
#include "app/PerInputJobs.h"
#include "app/ToolInput.h"
#include "backup/BackupClassifier.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/EngineState.h"
#include "backup/FileIO.h"
#include "backup/FileSha256.h"
#include "backup/SetNavigation.h"
#include "records/RecTimeText.h"

namespace {

using namespace varnel;

// JSON strings are UTF-8: valid sequences go through, control characters are
// escaped, and a byte that is not part of a valid sequence becomes U+FFFD.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      // Room for the backslash, the u, four digits and the closing null: 7 of the 8 bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // The high bits of the lead byte give the length of the sequence. 0 marks a stray
      // continuation byte (0x80 to 0xBF) or a byte from 0xF8 up. The length is checked against the
      // text before the loop, so no continuation byte is read past the end.
      size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      bool valid = length != 0 && i + length <= text.size();
      for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      if (valid) {
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        uint32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        // Each continuation byte adds six bits. C3 A9 gives 3 << 6 | 0x29 = 0xE9, which passes; C0
        // AF gives 0x2F, less than the 0x80 a two-byte form must reach, and fails.
        for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        valid = code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
      }
      if (valid) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        // Only one byte is replaced and the next is judged afresh, so a valid character after a
        // broken lead byte survives. C0 AF therefore becomes two replacement characters.
        out += "\\ufffd";
        ++i;
      }
    }
  }
  return out + "\"";
}

// The text is quoted but not escaped, so FormatRecTime must not produce a quote, a backslash or a
// control character.
std::string TimeText(const RecTime& t) { return "\"" + FormatRecTime(t) + "\""; }

std::string FileObject(const BackupFileInfo& file, bool hash) {
  std::string out = "{\"path\": " + JsonString(file.path);
  out += ", \"fileSize\": " + std::to_string(file.fileSize);
  out += ", \"dataLength\": " + std::to_string(file.dataLength);
  out += ", \"firstRecord\": " + std::to_string(file.firstRecord);
  out += ", \"lastRecord\": " + std::to_string(file.lastRecord);
  out += ", \"hasAudio\": " + std::to_string(file.hasAudio);
  out += ", \"recorderKind\": " + std::to_string(file.recorderKind);
  out += ", \"start\": " + TimeText(file.startTime);
  out += ", \"end\": " + TimeText(file.endTime);
  if (hash) {
    // A file that cannot be hashed gets null instead of losing the member, and the rest of its
    // entry is still printed.
    const auto digest = FileSha256(file.path);
    out += ", \"sha256\": " + (digest ? JsonString(*digest) : std::string("null"));
  }
  return out + "}";
}

int Usage(FILE* out) {
  std::fprintf(out,
               "usage: varnel-tool info PATH... [--hash] [--jobs N]\n\n"
               "Indexes a recorder backup (with its parts) or a block-stream file and prints\n"
               "the index as one JSON object. --hash adds the SHA-256 of every file.\n"
               "Exit status: 0 indexed, 1 a backup that cannot be indexed, 2 not a backup.\n\n"
               "Several paths, or --jobs N (recordings indexed at the same time, 1..256;\n"
               "default: the processor count), index each on its own and print one line per\n"
               "path in the order given: {\"input\":PATH,...} with the index, or\n"
               "{\"input\":PATH,\"error\":...,\"status\":N}. Exit status: 0 when every path was\n"
               "indexed, 1 when some were not.\n");
  // Help that was asked for goes to stdout and is a success; on stderr the same text reports a bad
  // command line.
  return out == stdout ? 0 : 2;
}

}  // namespace

int RunInfo(int argc, char** argv) {
  std::vector<std::string> paths;
  bool hash = false;
  long jobs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(stdout);
    if (arg == "--hash") {
      hash = true;
    } else if (arg == "--jobs" && i + 1 < argc) {
      // A --jobs with nothing after it fails the test above and, starting with a dash, ends in the
      // usage branch below.
      char* end = nullptr;
      jobs = std::strtol(argv[++i], &end, 10);
      if (!*argv[i] || *end || jobs < 1 || jobs > 256) return Usage(stderr);
    } else if (!arg.empty() && arg[0] != '-') {
      paths.emplace_back(arg);
    } else {
      return Usage(stderr);
    }
  }
  if (paths.empty()) return Usage(stderr);
  // A single path with --jobs 1 also goes this way, so asking for jobs selects the line-per-path
  // output whatever the number of paths. jobs is still 0 here when it was not given.
  if (paths.size() > 1 || jobs > 0)
    return RunPerInput("info", paths, static_cast<int>(jobs), [hash](const std::string&) {
      // Each input is given its own argument list, so --hash has to be repeated in it.
      return hash ? std::vector<std::string>{"--hash"} : std::vector<std::string>{};
    });
  const char* path = paths[0].c_str();

  std::error_code error;
  std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) full = path;

  const int kind = ClassifyToolInput("info", full);
  if (kind == kNotABackup) return kUsageStatus;

  EngineState engine;
  IndexHooks hooks;
  std::string files;
  std::string anomalies = "[]";
  uint64_t totalLength = 0;
  if (kind == kRecorderBackup) {
    const Result<void> opened = OpenBackupSet(full, engine, hooks);
    // SetRecordingTimes runs only on a set that opened, and opened then tells the message which of
    // the two steps failed.
    if (!opened || !SetRecordingTimes(engine)) {
      std::fprintf(stderr, "varnel-tool info: %s: recorder backup not indexed: %s\n", full.c_str(),
                   opened ? "the set is empty" : opened.Failure().text.c_str());
      return kUnusableStatus;
    }
    // As the player opens it: the first file becomes the current one.
    FileIO reader;
    // A first file that cannot be opened is not an error here: the set is already indexed, and the
    // recorder kind is taken from its index entry instead.
    if (!OpenCurrentFile(engine, reader, 0, FileIO::Sharing::Exclusive, hooks))
      engine.recorderKind = engine.set.files[0].recorderKind;
    for (int i = 0; i < engine.set.fileCount; ++i) {
      if (i) files += ", ";
      files += FileObject(engine.set.files[i], hash);
    }
    totalLength = engine.set.totalLength;
    anomalies = AnomaliesJson(engine);
  } else {
    if (const Result<void> scanned = ScanBlockStreamFile(full, engine); !scanned) {
      std::fprintf(stderr, "varnel-tool info: %s: block-stream file not indexed: %s\n", full.c_str(),
                   scanned.Failure().text.c_str());
      return kUnusableStatus;
    }
    // A block stream is described by a single entry, put together from what the scan left in
    // engine so that both kinds print through FileObject. hasAudio is not set here and keeps its
    // initial value.
    BackupFileInfo file;
    file.path = full;
    FileIO reader;
    if (reader.Open(full)) file.fileSize = reader.GetSize();
    file.dataLength = engine.currentLength;
    file.firstRecord = engine.currentFirst;
    file.lastRecord = engine.currentLast;
    file.recorderKind = engine.recorderKind;
    file.startTime = engine.startTime;
    file.endTime = engine.endTime;
    files = FileObject(file, hash);
    totalLength = engine.currentLength;  // the slider's whole track
  }

  // The object is printed in one call once all its parts are ready, so the error returns above
  // leave no half-written JSON behind.
  std::printf(
      "{\"kind\": %d, \"recorderKind\": %d, \"cameras\": %d, \"start\": %s, \"end\": %s, "
      "\"totalLength\": %llu, \"files\": [%s], \"anomalies\": %s}\n",
      kind, engine.recorderKind.load(), engine.cameraCount, TimeText(engine.startTime).c_str(),
      TimeText(engine.endTime).c_str(), static_cast<unsigned long long>(totalLength), files.c_str(), anomalies.c_str());
  // The exit status is settled after the JSON is out, so unreadable parts can change the status
  // but do not hold back the index.
  return ReportUnreadableParts("info", engine.set);
}
