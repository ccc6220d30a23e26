#pragma once
#include <string>

namespace varnel {

inline constexpr int kNotABackup = 0;
inline constexpr int kRecorderBackup = 1;
inline constexpr int kBlockStreamFile = 2;

// What the first recognisable block of the file says it is: 1 a recorder
// backup, 2 a block-stream file, 0 neither (or unreadable).
int ClassifyBackupFile(const std::string& path);

}  // namespace varnel
