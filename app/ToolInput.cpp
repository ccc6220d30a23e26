/*
 * Finds out what a path given to a command is, indexes it and turns the outcome into error lines
 * and exit statuses. OpenToolInput classifies first and indexes only what passed; its result then
 * holds either an index or the error that prevented one. The ReportUnreadableParts forms for an
 * input and for a path lead to the one that takes a set, which prints a line for each unreadable
 * file.
 */
#include "app/ToolInput.h"

#include <cstdio>

#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/RecordingProbe.h"

namespace varnel {
namespace {

// The set of a recorder backup as the player indexes it, or a block stream's ends.
Result<void> Index(int kind, const std::string& path, EngineState& engine) {
  if (kind == kBlockStreamFile) return ScanBlockStreamFile(path, engine);
  IndexHooks hooks;
  if (Result<void> opened = OpenBackupSet(path, engine, hooks); !opened) return opened;
  if (!SetRecordingTimes(engine)) return Error{ErrorKind::Malformed, "the set is empty"};
  return {};
}

}  // namespace

int ClassifyToolInput(const char* command, const std::string& path) {
  const Result<int> probe = ProbeRecording(path);
  if (probe) return *probe;
  std::fprintf(stderr, "varnel-tool %s: %s: %s\n", command, path.c_str(), probe.Failure().text.c_str());
  return kNotABackup;
}

ToolInput OpenToolInput(const char* command, const std::string& path) {
  ToolInput input;
  input.path = path;
  input.kind = ClassifyToolInput(command, path);
  if (input.kind == kNotABackup) return input;
  // Filled in before it is handed to input, so a half-built index from a failed run is dropped and
  // input.index stays null.
  auto engine = std::make_unique<EngineState>();
  if (const Result<void> indexed = Index(input.kind, path, *engine); !indexed) input.indexError = indexed.Failure();
  else input.index = std::move(engine);
  return input;
}

int ReportUnreadableParts(const char* command, const BackupSet& set) {
  int status = 0;
  for (const LeftOutFile& file : set.leftOut) {
    // Files left out for a reason other than being unreadable print nothing and do not change the
    // status.
    if (!file.unreadable) continue;
    std::fprintf(stderr, "varnel-tool %s: %s: part left out: %s\n", command, file.path.c_str(), file.reason.c_str());
    status = kUnusableStatus;
  }
  return status;
}

int ReportUnreadableParts(const char* command, const ToolInput& input) {
  if (input.kind != kRecorderBackup || !input.index) return 0;
  return ReportUnreadableParts(command, input.index->set);
}

int ReportUnreadableParts(const char* command, const std::string& path, int kind) {
  if (kind != kRecorderBackup) return 0;
  EngineState engine;
  IndexHooks hooks;
  if (!OpenBackupSet(path, engine, hooks)) return 0;
  return ReportUnreadableParts(command, engine.set);
}

}  // namespace varnel
