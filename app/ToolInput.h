#pragma once
#include <string>

#include "backup/BackupClassifier.h"
#include "backup/BackupSet.h"

namespace varnel {

// Exit statuses of every command: a usage error or a path that is no backup,
// and a backup that cannot be used.
inline constexpr int kUsageStatus = 2;
inline constexpr int kUnusableStatus = 1;

// ClassifyBackupFile's answer for path; 0 once one line on standard error has
// said why it is no backup: "varnel-tool COMMAND: PATH: cannot be opened:
// REASON" with the system's reason, or "...: not a backup file".
int ClassifyToolInput(const char* command, const std::string& path);

// One line on standard error for each file of a recorder backup's set that
// could not be opened or indexed, with why: "varnel-tool COMMAND: PART: part
// left out: REASON". kUnusableStatus when there was any, else 0: the command
// does its work on the rest and ends with that status. The path form
// indexes the set of a recorder backup (kind) as the player does.
int ReportUnreadableParts(const char* command, const BackupSet& set);
int ReportUnreadableParts(const char* command, const std::string& path, int kind);

}  // namespace varnel
