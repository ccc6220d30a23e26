#pragma once
#include <cstdint>
#include <string>

namespace varnel {

// The page a recorder writes beside a backup on a disc: it embeds the
// player control by its class id with the control's size and the
// sAutoPlay parameter, so that opening the page plays the disc.
struct BackupPageOptions {
  std::string classId;  // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
  std::string autoPlay = "AUTO";
  int32_t width = 0;  // 0: no size attribute
  int32_t height = 0;
  std::string title = "Backup";
};

std::string BackupPageHtml(const BackupPageOptions& options);
// false when the file cannot be written.
bool WriteBackupPage(const std::string& path, const BackupPageOptions& options);

}  // namespace varnel
