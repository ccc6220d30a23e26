#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// One line of the kernel's mount table.
struct MountEntry {
  std::string mountPoint;  // with the table's octal escapes decoded
  std::string fsType;
  std::string source;
};

// Parses the text of a mountinfo table; lines it cannot read are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Removable optical media: the file systems of pressed and burnt discs, or a
// source that is an optical device node.
bool IsOpticalMount(const MountEntry& entry);

// The stand-in for the platform's logical drives and drive types: the roots
// searched for backups are the mount points of optical media. The table is
// read afresh at every query, since discs come and go.
class OpticalDrives {
 public:
  explicit OpticalDrives(std::string mountTablePath = "/proc/self/mountinfo");

  // Mount points of optical media, sorted by their bytes, each once.
  std::vector<std::string> MountPoints() const;
  // Whether the file system that holds path (the innermost mount whose mount
  // point contains it) is optical media. Relative paths are taken from the
  // current directory.
  bool IsOnOpticalDrive(const std::string& path) const;

 private:
  std::vector<MountEntry> ReadTable() const;
  std::string mountTablePath_;
};

}  // namespace varnel
