#include "control/PlayerViewFactory.h"

#include <dlfcn.h>

#include "control/PlayerSettings.h"
#include "platform/DebugPrint.h"
#include "skin/SkinApi.h"

namespace varnel {

namespace {

// The file of this code (the module a container loaded, or the program):
// which copy of the control made a view is otherwise invisible.
const char* CodeFile() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&CodeFile), &info) && info.dli_fname ? info.dli_fname : "?";
}

}  // namespace

ControlViewFactory PlayerViewFactory(PlayerViewSettings settings) {
  return [settings](const ViewChoices& choices) -> std::unique_ptr<ControlView> {
    PlayerViewSettings chosen = settings;
    if (!choices.driveTable.empty()) chosen.mountTable = choices.driveTable;
    if (choices.decodeWorkers >= 0) chosen.view.decodeThreads = choices.decodeWorkers;
    // A bad skin is reported by the skin's loader; the built-in one shows instead.
    const bool skinned = !choices.skinFolder.empty() && UseSkinFolder(choices.skinFolder);
    DebugPrint("player view of %s: %d decode workers, drive table %s, skin %s\r\n", CodeFile(),
               chosen.view.decodeThreads, chosen.mountTable.c_str(),
               skinned ? choices.skinFolder.c_str() : "as before");
    return std::make_unique<PlayerControlView>(chosen);
  };
}

ControlViewFactory UserPlayerViewFactory() {
  return [](const ViewChoices& choices) {
    PlayerViewSettings settings;
    settings.view.decodeThreads = PlayerSettings::DecodeWorkers(kPlayerDecodeWorkers);
    settings.view.loadLastFolder = &PlayerSettings::LastFolder;
    settings.view.saveLastFolder = &PlayerSettings::SetLastFolder;
    return PlayerViewFactory(std::move(settings))(choices);
  };
}

}  // namespace varnel
