#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};

// The entries of one folder ("" is the current folder), without "." and "..",
// in ascending byte order of their names: Linux lists in no particular order,
// and the part search needs the parts in ascending order. Empty when the
// folder cannot be listed.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder);

// The platform's wildcard match of "*.AJ*", which ignores letter case: a name
// holding ".AJ" anywhere.
bool MatchesPartPattern(std::string_view name);

}  // namespace varnel
