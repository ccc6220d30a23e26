#pragma once
#include <string>

namespace varnel {

// The player's settings of the user, kept in the XDG configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) as varnel/player.conf of "key=value"
// lines.
class PlayerSettings {
 public:
  // The file the settings live in; empty when neither variable is set.
  static std::string Path();
  // The folder the file dialog showed last, empty when none is kept.
  static std::string LastFolder();
  // Keeps folder; a setting that cannot be written is passed over.
  static void SetLastFolder(const std::string& folder);
  // The decode workers beside the display thread ("decodeWorkers", 0..64);
  // fallback when the file names none or a value out of range.
  static int DecodeWorkers(int fallback);
  // The same rule for a value given elsewhere (the command line): -1 when
  // text is not a count of 0..64.
  static int ParseDecodeWorkers(const std::string& text);
};

}  // namespace varnel
