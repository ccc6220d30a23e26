#include "backup/BackupSetIndex.h"

#include <algorithm>

#include "backup/BackupFileScan.h"
#include "backup/DirectoryListing.h"
#include "backup/FileIO.h"
#include "backup/PathUnits.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

bool IsPartExtension(std::string_view extension) {
  return extension.size() == 4 && extension.substr(0, 3) == ".AJ" && extension[3] >= '0' && extension[3] <= '9';
}

// The continuation parts of the chosen file that may join its set, in the
// order they are tried. Parts named after the chosen file form the set; only
// a folder without any takes parts of whatever name (a disc whose parts were
// named differently), less those of the other recordings beside it. A folder
// among them is tried too, and fails like a file that cannot be read.
std::vector<std::string> CandidateParts(const std::vector<DirectoryEntry>& entries, std::string_view chosenName) {
  const std::string_view stem = StemOf(chosenName);
  std::vector<std::string> named, any, otherRecordings;
  for (const auto& entry : entries) {
    if (!MatchesPartPattern(entry.name) || entry.name == chosenName) continue;
    const std::string_view extension = ExtensionOf(entry.name);
    const bool sameStem = EqualsIgnoringCase(StemOf(entry.name), stem);
    if (!sameStem && EqualsIgnoringCase(extension, ".ajp")) otherRecordings.emplace_back(StemOf(entry.name));
    if (!IsPartExtension(extension)) continue;
    (sameStem ? named : any).push_back(entry.name);
  }
  if (!named.empty()) {
    // Names that differ only in case need not list in the order of their extensions.
    std::stable_sort(named.begin(), named.end(),
                     [](const std::string& a, const std::string& b) { return ExtensionOf(a) < ExtensionOf(b); });
    return named;
  }
  std::erase_if(any, [&](const std::string& name) {
    return std::any_of(otherRecordings.begin(), otherRecordings.end(),
                       [&](const std::string& other) { return EqualsIgnoringCase(StemOf(name), other); });
  });
  return any;
}

}  // namespace

Result<void> OpenBackupSet(const std::string& path, EngineState& engine, IndexHooks& hooks, const StopFlag& stop) {
  BackupSet& set = engine.set;
  set.fileCount = 0;
  set.leftOut.clear();
  if (Result<void> chosen = ScanBackupFile(path, set.files[0], engine, stop); !chosen) return chosen;
  set.fileCount = 1;

  const std::string folder(DirectoryPart(path));
  const std::string_view chosenName = std::string_view(path).substr(folder.size());
  const std::vector<DirectoryEntry> entries = ListDirectory(folder);
  // A part opened itself is followed by the parts after it.
  const std::string_view ownExtension = ExtensionOf(chosenName);
  std::string expected = ".AJ0";
  bool partsFollow = true;
  const bool partIsChosen = IsPartExtension(ownExtension);
  if (partIsChosen) {
    expected = ownExtension;
    partsFollow = expected.back() != '9';
    ++expected.back();
  }
  std::vector<LeftOutFile> leftOut;
  std::vector<std::string> tried;
  const auto leaveOut = [&](const std::string& name, std::string reason, bool unreadable) {
    leftOut.push_back({folder + name, std::move(reason), unreadable});
    tried.push_back(name);
  };
  if (partsFollow) {
    for (const auto& name : CandidateParts(entries, chosenName)) {
      if (stop.Requested()) break;
      const std::string_view extension = ExtensionOf(name);
      if (extension != expected) {
        leaveOut(name,
                 partIsChosen && extension < ownExtension ? "comes before the file chosen"
                 : extension < expected                   ? "another file is that part"
                                                          : "the part " + expected + " before it is missing",
                 false);
        continue;
      }
      if (set.fileCount >= kMaxSetFiles) {
        leaveOut(name, "the set holds ten files", false);
        continue;
      }
      if (const Result<void> part = ScanBackupFile(folder + name, set.files[set.fileCount], engine, stop)) {
        ++set.fileCount;
        tried.push_back(name);
      } else if (part.Failure().kind != ErrorKind::Stopped) {
        leaveOut(name, part.Failure().text, true);
      }
      if (expected.back() == '9') expected = "after .AJ9";
      else ++expected.back();
    }
  }
  if (stop.Requested()) return ScanError(ScanFailure::Stopped);
  // Every other file of the recording's name, so that none goes unmentioned.
  for (const auto& entry : entries) {
    if (entry.name == chosenName || !MatchesPartPattern(entry.name) ||
        !EqualsIgnoringCase(StemOf(entry.name), StemOf(chosenName)) ||
        std::find(tried.begin(), tried.end(), entry.name) != tried.end())
      continue;
    const std::string_view extension = ExtensionOf(entry.name);
    const bool before = partIsChosen && (EqualsIgnoringCase(extension, ".ajp") ||
                                         (IsPartExtension(extension) && extension < ownExtension));
    leaveOut(entry.name, before ? "comes before the file chosen" : "not named as a part (.AJ0 to .AJ9)", false);
  }
  std::sort(leftOut.begin(), leftOut.end(), [](const LeftOutFile& a, const LeftOutFile& b) { return a.path < b.path; });
  set.leftOut = std::move(leftOut);

  hooks.ResetAudioControls();
  const RecorderKind kind = set.files[0].recorderKind;
  if (kind >= 6 && kind <= 8) hooks.OpenAudioOutputs(7);
  else if (kind >= 10 && kind <= 12) hooks.OpenAudioOutputs(1);
  return {};
}

int SetRecordingTimes(EngineState& engine) {
  const BackupSet& set = engine.set;
  if (set.fileCount <= 0) return 0;
  const int count = std::min(set.fileCount, kMaxSetFiles);
  engine.startTime = set.files[0].startTime;
  engine.endTime = set.files[count - 1].endTime;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += set.files[i].dataLength;
  engine.set.totalLength = total;
  return 1;
}

void UpdateLengthBefore(EngineState& engine) {
  BackupSet& set = engine.set;
  const int before = std::clamp(set.currentFile, 0, std::min(set.fileCount, kMaxSetFiles));
  uint64_t sum = 0;
  for (int i = 0; i < before; ++i) sum += set.files[i].dataLength;
  set.lengthBefore = sum;
}

}  // namespace varnel
