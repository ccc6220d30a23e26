#pragma once
#include <string>
#include <string_view>

namespace varnel {

// Replaces the file at path with bytes so that every reader, and the file
// after a crash at any moment, sees either the old content or all of the new:
// the bytes go to a temporary file in the same folder, reach the disk, and
// the temporary file is renamed over path. Makes the folder when missing.
// false (path untouched, no temporary file left) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Makes the folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

}  // namespace varnel
