#pragma once
#include <string>

#include "platform/Result.h"

namespace varnel {

// Where clips, stills and print files go: WEB_BACKUP in the user's home,
// unless the line "folder=PATH" of $XDG_CONFIG_HOME/varnel/export.conf
// (~/.config/varnel/export.conf by default) names another folder. A leading
// "~/" in PATH is the home. Empty when there is no home to put it in.
std::string ExportFolder();
// The same, from given values of HOME and XDG_CONFIG_HOME (either may be null).
std::string ExportFolderFor(const char* home, const char* configHome);

// Creates the folder and its parents; an existing folder is fine. Whether it
// could be made shows later, when a file is created in it.
void CreateExportFolder(const std::string& folder);

// name, or with "_n" before its extension for n > 1.
std::string NumberedName(const std::string& name, int n);
// A name of a file in a folder: not empty, no "/", not "." or "..".
bool IsPlainFileName(const std::string& name);
inline constexpr int kMaxNameTries = 9999;

struct CreatedFile {
  int fd = -1;  // the caller owns it
  std::string path;
};
// A new file folder/name opened for writing, created exclusively: when the
// name is taken, "_2", "_3", ... go before the extension, so that nothing
// already there is ever overwritten. Invalid when there is no folder or name
// is not a plain file name; else the system's reason the folder cannot take
// a new file ("File exists" once every numbered name is taken).
Result<CreatedFile> CreateUniqueFile(const std::string& folder, const std::string& name);
// The path CreateUniqueFile would take now, without making anything: for a
// dialog that is offered a name and writes the file itself.
Result<std::string> FreeFileName(const std::string& folder, const std::string& name);

}  // namespace varnel
