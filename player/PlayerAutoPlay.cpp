// Recordings that play once open: the program's FILE with --play, and the
// search of the optical discs (AUTO), through the same opening as FILE OPEN
// so that the window is titled and a failure is told.
#include <string>
#include <utility>
#include <vector>

#include "backup/BackupDiscovery.h"
#include "player/PlayerScreenView.h"

namespace varnel {

bool PlayerScreenView::OpenAndPlay(const std::string& path) {
  if (!OpenFile(path)) return false;
  playWhenOpened_ = true;
  return true;
}

void PlayerScreenView::AutoSearch(int32_t enabled, const OpticalDrives& drives) {
  if ((enabled & 0xFF) == 0) return;
  std::vector<std::string> found;
  BackupDiscovery(drives, [&found](const std::string& path) { found.push_back(path); }).AutoSearch(enabled);
  // Each opening would replace the one before: the last one found is the one that stays playing.
  if (found.empty()) {
    if (!opening_.load() && panelBackBuffer_) ShowBusyText(kNoDiscBackupText);
    return;
  }
  OpenAndPlay(found.back());
}

void PlayerScreenView::PlayIfAsked(bool opened) {
  if (!std::exchange(playWhenOpened_, false) || !opened) return;
  ClickFromKeyboard(button::kPlay);
}

}  // namespace varnel
