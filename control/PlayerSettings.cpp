#include "control/PlayerSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/File.h"

namespace varnel {
namespace {

constexpr const char* kLastFolderKey = "lastFolder";
constexpr const char* kDecodeWorkersKey = "decodeWorkers";
constexpr long kMostDecodeWorkers = 64;

// A few lines; anything far larger is not the player's.
constexpr size_t kMaxSettingsBytes = 1u << 20;

std::map<std::string, std::string> ReadAll() {
  std::map<std::string, std::string> values;
  std::istringstream in(ReadWholeFile(PlayerSettings::Path(), kMaxSettingsBytes).ValueOr(""));
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || line.empty() || line[0] == '#') continue;
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

}  // namespace

std::string PlayerSettings::Path() {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (base / "varnel" / "player.conf").string();
}

std::string PlayerSettings::LastFolder() {
  const auto values = ReadAll();
  auto it = values.find(kLastFolderKey);
  if (it == values.end()) return {};
  std::error_code error;
  return std::filesystem::is_directory(it->second, error) ? it->second : std::string();
}

int PlayerSettings::ParseDecodeWorkers(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || value < 0 || value > kMostDecodeWorkers) return -1;
  return static_cast<int>(value);
}

int PlayerSettings::DecodeWorkers(int fallback) {
  const auto values = ReadAll();
  auto it = values.find(kDecodeWorkersKey);
  const int workers = it == values.end() ? -1 : ParseDecodeWorkers(it->second);
  return workers < 0 ? fallback : workers;
}

void PlayerSettings::SetLastFolder(const std::string& folder) {
  const std::string path = Path();
  if (path.empty() || folder.find('\n') != std::string::npos) return;
  auto values = ReadAll();
  values[kLastFolderKey] = folder;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    if (!out) return;
    for (const auto& [key, value] : values) out << key << '=' << value << '\n';
    if (!out.flush()) return;
  }
  std::filesystem::rename(temporary, path, error);
}

}  // namespace varnel
