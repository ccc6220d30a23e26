#pragma once
#include <optional>
#include <string>

#include "control/ControlView.h"
#include "platform/Result.h"
#include "platform/com/Persist.h"

namespace varnel {

// What a container or a page hands the control for one run and is never
// saved with it: the recording to open first (sFile) and whether it then
// plays (nPlay 1), and a page's own skin (sSkin) and drive table
// (sDriveTable). The decode workers are the container's choice alone.
struct ControlStart {
  std::string file;
  bool play = false;
  ViewChoices choices;
};

// Reads those names from bag; missing names keep their values, a value of
// the wrong kind or an oversized text fails the load.
HRESULT LoadControlStart(ControlStart& start, IPropertyBag* bag);

// A page is outside input: on one (pageFolder set), each path it names is
// taken from the page's folder and must lie inside it once symbolic links
// are followed, so that a disc may bring its own skin or table but never
// have the control read the machine's files; a page without a folder names
// none. An error naming the param and why when a path does not lie there;
// the paths are made absolute otherwise. Off a page (a container that is no
// browser) the values are the container's and stay as they are.
Result<void> ResolveOnPage(ControlStart& start, const std::optional<std::string>& pageFolder);

}  // namespace varnel
