#pragma once
#include <string>

#include "backup/BackupClassifier.h"

namespace varnel {

// Exit statuses of every command: a usage error or a path that is no backup,
// and a backup that cannot be used.
inline constexpr int kUsageStatus = 2;
inline constexpr int kUnusableStatus = 1;

// ClassifyBackupFile's answer for path; 0 once one line on standard error has
// said why it is no backup: "varnel-tool COMMAND: PATH: cannot be opened:
// REASON" with the system's reason, or "...: not a backup file".
int ClassifyToolInput(const char* command, const std::string& path);

}  // namespace varnel
