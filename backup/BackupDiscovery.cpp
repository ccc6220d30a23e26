/*
 * Goes through the root folders of the optical drives and hands each matching file to a callback,
 * which does the opening.
 */
#include "backup/BackupDiscovery.h"

#include "backup/DirectoryListing.h"
#include "backup/PathUnits.h"

namespace varnel {

// drives is held by reference and must outlive this object.
BackupDiscovery::BackupDiscovery(const OpticalDrives& drives, OpenAndPlay openAndPlay)
    : drives_(drives), openAndPlay_(std::move(openAndPlay)) {}

void BackupDiscovery::AutoSearch(int32_t enabled) {
  // 256 has a zero low byte and so means off.
  if ((enabled & 0xFF) == 0) return;
  for (const auto& root : drives_.MountPoints()) SearchDrive(root);
}

void BackupDiscovery::SearchDrive(const std::string& root) {
  if (root.empty() || !drives_.IsOnOpticalDrive(root)) return;
  const std::string prefix = root.back() == '/' ? root : root + '/';
  for (const auto& entry : ListDirectory(root)) {
    if (entry.isDirectory || ExtensionOf(entry.name) != ".AJP") continue;
    if (openAndPlay_) openAndPlay_(prefix + entry.name);
  }
}

}  // namespace varnel
