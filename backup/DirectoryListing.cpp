/*
 * Lists one folder through the std::filesystem calls that report through error codes, and tests
 * single names for a part's extension. The two functions share no state.
 */
#include "backup/DirectoryListing.h"

#include <algorithm>
#include <filesystem>

namespace varnel {

std::vector<DirectoryEntry> ListDirectory(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<DirectoryEntry> entries;
  std::error_code error;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder),
                            fs::directory_options::skip_permission_denied, error);
  if (error) return entries;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    // A failure partway ends the listing but keeps the entries already read.
    if (error) break;
    std::error_code typeError;
    DirectoryEntry entry;
    entry.name = it->path().filename().string();
    // An entry whose type cannot be read is still listed, as not a directory.
    entry.isDirectory = it->is_directory(typeError);
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

bool MatchesPartPattern(std::string_view name) {
  // Adding to i rather than subtracting from the size keeps names shorter than three characters
  // from wrapping.
  for (size_t i = 0; i + 3 <= name.size(); ++i) {
    if (name[i] == '.' && (name[i + 1] == 'A' || name[i + 1] == 'a') && (name[i + 2] == 'J' || name[i + 2] == 'j'))
      return true;
  }
  return false;
}

}  // namespace varnel
