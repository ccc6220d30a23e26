/*
 * Tells which mounted file systems are optical discs from the text of the kernel's mount table.
 * ReadTable loads the table and ParseMountInfo cuts it into entries, which IsOpticalMount judges
 * by file system type or device name. MountPoints collects the mount points that pass, while
 * IsOnOpticalDrive first finds the mount holding a path and then judges that one. A table that
 * cannot be opened counts as one without mounts, which gives an empty list and false.
 */
#include "platform/OpticalDrives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace varnel {
namespace {

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
std::string DecodeEscapes(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      // The first digit stops at 3 because \377 is 255, the largest byte. \040 gives 0 * 64 + 4 *
      // 8 + 0 = 32, a space. A backslash without three such digits is copied as it stands.
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "/dev/sr0", "/dev/scd1", "/dev/cdrom", "/dev/dvd1"...
bool IsOpticalDevice(std::string_view source) {
  if (!StartsWith(source, "/dev/")) return false;
  const std::string_view node = source.substr(5);
  // These two need a number after the name, so "sr0" passes and "sr" does not.
  for (std::string_view prefix : {"sr", "scd"})
    if (StartsWith(node, prefix) && node.size() > prefix.size() && AllDigits(node.substr(prefix.size()))) return true;
  // Here the bare name passes too, since AllDigits is true for empty text. "dvdrw" has its own
  // entry because after "dvd" the rest, "rw", is not digits.
  for (std::string_view prefix : {"cdrom", "cdrw", "dvd", "dvdrw"})
    if (StartsWith(node, prefix) && AllDigits(node.substr(prefix.size()))) return true;
  return false;
}

// Whether mountPoint is path itself or one of its ancestor folders.
bool Contains(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return StartsWith(path, "/");
  if (!StartsWith(path, mountPoint)) return false;
  // The character after the prefix must be a slash: "/media/cd" holds "/media/cd/a" but not
  // "/media/cdrom".
  return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const auto fields = SplitFields(text.substr(at, end - at));
    at = end + 1;
    // id parent major:minor root mountPoint options [optional...] - fsType source superOptions
    if (fields.size() < 7) continue;
    // The number of optional fields varies, so the lone "-" that ends them is searched for from
    // index 6, the first place it can stand. A line without it, or with nothing after it, is
    // skipped.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 1 >= fields.size()) continue;
    MountEntry entry;
    entry.mountPoint = DecodeEscapes(fields[4]);
    entry.fsType = std::string(fields[dash + 1]);
    if (dash + 2 < fields.size()) entry.source = DecodeEscapes(fields[dash + 2]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool IsOpticalMount(const MountEntry& entry) {
  return entry.fsType == "iso9660" || entry.fsType == "udf" || IsOpticalDevice(entry.source);
}

OpticalDrives::OpticalDrives(std::string mountTablePath) : mountTablePath_(std::move(mountTablePath)) {}

std::vector<MountEntry> OpticalDrives::ReadTable() const {
  std::ifstream in(mountTablePath_, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountInfo(text.str());
}

std::vector<std::string> OpticalDrives::MountPoints() const {
  std::vector<std::string> roots;
  for (const auto& entry : ReadTable())
    if (IsOpticalMount(entry)) roots.push_back(entry.mountPoint);
  std::sort(roots.begin(), roots.end());
  // unique drops only neighbouring repeats, so it relies on the sort before it.
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

bool OpticalDrives::IsOnOpticalDrive(const std::string& path) const {
  std::error_code error;
  // This works on the text of the path: "." and ".." are folded away, but symbolic links are not
  // followed.
  std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error || full.empty()) return false;
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  // The innermost mount wins; of mounts stacked on one point the last listed is on top.
  size_t holderLength = 0;
  bool found = false, optical = false;
  for (const auto& entry : ReadTable()) {
    std::string point = entry.mountPoint;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    if (!Contains(point, full)) continue;
    // For "/media/cd/a", a mount on "/" (length 1) gives way to one on "/media/cd" (length 9), and
    // a later "/" cannot take it back. Equal lengths replace, which lets the last of stacked
    // mounts decide.
    if (!found || point.size() >= holderLength) {
      found = true;
      holderLength = point.size();
      optical = IsOpticalMount(entry);
    }
  }
  return optical;
}

}  // namespace varnel
