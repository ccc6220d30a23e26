#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/OpticalDrives.h"

namespace varnel {

// The search for backups on optical media. Every ".AJP" file in the root
// folder of every optical drive is handed to openAndPlay in turn, in drive
// order and name order; each opening replaces the one before.
class BackupDiscovery {
 public:
  using OpenAndPlay = std::function<void(const std::string& path)>;

  BackupDiscovery(const OpticalDrives& drives, OpenAndPlay openAndPlay);

  // Only the low byte of enabled counts.
  void AutoSearch(int32_t enabled);
  // root: a mount point; nothing happens unless it holds optical media.
  void SearchDrive(const std::string& root);

 private:
  const OpticalDrives& drives_;
  OpenAndPlay openAndPlay_;
};

}  // namespace varnel
