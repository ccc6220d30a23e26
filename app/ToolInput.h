#pragma once
#include <memory>
#include <string>

#include "backup/BackupClassifier.h"
#include "backup/BackupSet.h"
#include "backup/EngineState.h"
#include "platform/Result.h"

namespace varnel {

// Exit statuses of every command: a usage error or a path that is no backup,
// and a backup that cannot be used.
inline constexpr int kUsageStatus = 2;
inline constexpr int kUnusableStatus = 1;

// A path given to a command, read once: what it is and the index of the
// recording (a recorder backup's set and times, a block stream's ends), which
// every later step of the command (its parts' report, --at) takes from here
// instead of reading the path again.
struct ToolInput {
  std::string path;
  int kind = kNotABackup;
  std::unique_ptr<EngineState> index;  // null when it cannot be indexed
  Error indexError;                    // why, then
};

// kind kNotABackup once one line on standard error has said why the path is
// no backup: "varnel-tool COMMAND: PATH: cannot be opened: REASON" with the
// system's reason, or "...: not a backup file".
ToolInput OpenToolInput(const char* command, const std::string& path);

// ClassifyBackupFile's answer for path, refused as OpenToolInput does; for
// the commands that index the recording their own way.
int ClassifyToolInput(const char* command, const std::string& path);

// One line on standard error for each file of a recorder backup's set that
// could not be opened or indexed, with why: "varnel-tool COMMAND: PART: part
// left out: REASON". kUnusableStatus when there was any, else 0: the command
// does its work on the rest and ends with that status. The path form
// indexes the set of a recorder backup (kind) as the player does.
int ReportUnreadableParts(const char* command, const BackupSet& set);
int ReportUnreadableParts(const char* command, const ToolInput& input);
int ReportUnreadableParts(const char* command, const std::string& path, int kind);

}  // namespace varnel
