#pragma once
#include <string>

#include "platform/ModuleVersion.h"
#include "platform/ui/GdiTypes.h"
#include "records/RecTime.h"

namespace varnel {

// The recording's start and end in the six cells of the information panel,
// drawn into dc (the panel's back buffer).
void DrawTimePanel(HDC dc, const RecTime& start, const RecTime& end);

// "Ver 0. 3. 0. 0" of a version; "Ver Unknown " without one.
std::u16string VersionTextOf(const FixedFileVersion* version);
// The text centred in the version cell with a one-pixel black outline.
void DrawVersionText(HDC dc, std::u16string_view text);

}  // namespace varnel
