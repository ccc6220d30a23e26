/*
 * Finds the folder for exports from the environment and a small settings file, and picks names in
 * it that are not taken. CreateUniqueFile and FreeFileName walk the same numbered names after the
 * same checks, but only the first reserves one by creating the file.
 */
#include "export/ExportFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/File.h"

namespace varnel {
namespace {

// Why a file cannot be made there before the system is asked.
Result<void> CheckFolderAndName(const std::string& folder, const std::string& name) {
  if (folder.empty()) return Error{ErrorKind::Invalid, "no export folder"};
  // A slash in the name would lead out of the folder.
  if (!IsPlainFileName(name)) return Error{ErrorKind::Invalid, "\"" + name + "\" is not a plain file name"};
  return {};
}

Error AllNamesTaken() { return {ErrorKind::System, std::strerror(EEXIST)}; }

std::string ConfiguredFolder(const std::string& configFile, const std::string& home) {
  // A line or two; anything far larger is not a setting.
  std::istringstream in(ReadWholeFile(configFile, 1u << 20).ValueOr(""));
  std::string line, folder;
  // The last matching line wins. Spaces are kept as part of the path, and an unreadable file
  // counts as having no setting.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("folder=", 0) == 0) folder = line.substr(7);
  }
  // Dropping only the tilde keeps the slash: "~/clips" with home "/home/u" gives "/home/u/clips".
  if (folder.rfind("~/", 0) == 0 && !home.empty()) folder = home + folder.substr(1);
  return folder;
}

}  // namespace

std::string ExportFolderFor(const char* home, const char* configHome) {
  const std::string homeDir = home && *home ? home : "";
  std::string config;
  // A relative XDG_CONFIG_HOME is ignored, as if it were not set.
  if (configHome && *configHome == '/') config = configHome;
  else if (!homeDir.empty()) config = homeDir + "/.config";
  if (!config.empty()) {
    const std::string configured = ConfiguredFolder(config + "/varnel/export.conf", homeDir);
    if (!configured.empty()) return configured;
  }
  return homeDir.empty() ? std::string() : homeDir + "/WEB_BACKUP";
}

std::string ExportFolder() { return ExportFolderFor(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME")); }

void CreateExportFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
}

std::string NumberedName(const std::string& name, int n) {
  if (n <= 1) return name;
  const size_t dot = name.rfind('.');
  // A leading dot starts no extension: for n = 2, "clip.avi" becomes "clip_2.avi" but ".clip"
  // becomes ".clip_2".
  const bool hasExtension = dot != std::string::npos && dot != 0;
  return (hasExtension ? name.substr(0, dot) : name) + "_" + std::to_string(n) + (hasExtension ? name.substr(dot) : "");
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

Result<CreatedFile> CreateUniqueFile(const std::string& folder, const std::string& name) {
  if (auto checked = CheckFolderAndName(folder, name); !checked) return checked.Failure();
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string path = folder + "/" + NumberedName(name, n);
    // O_EXCL makes the test and the creation one step, so two programs cannot both get the name; a
    // symlink there counts as taken.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return CreatedFile{fd, path};
    // Another number helps only against a taken name; other errors end the search.
    if (errno != EEXIST) return Error{ErrorKind::System, std::strerror(errno)};
  }
  return AllNamesTaken();
}

Result<std::string> FreeFileName(const std::string& folder, const std::string& name) {
  if (auto checked = CheckFolderAndName(folder, name); !checked) return checked.Failure();
  // Free as an export's name is: neither it nor its record is there, not even as a dangling link.
  const auto absent = [](const std::string& path) {
    struct stat status {};
    // lstat sees a dangling link itself, where stat would report it as absent.
    return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
  };
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string path = folder + "/" + NumberedName(name, n);
    // Both must be free under the same number: if only "clip.avi.json" exists, the answer is
    // "clip_2.avi". The answer holds only for now, as nothing is reserved.
    if (absent(path) && absent(path + ".json")) return path;
  }
  return AllNamesTaken();
}

}  // namespace varnel
