#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "display/DisplayManager.h"
#include "export/CaptureLibrary.h"
#include "records/RecTime.h"

namespace varnel {

// The heading of every printed picture.
inline constexpr const char* kPrintCaption = "DUD UVORAV";

// The picture of the camera shown alone, as the display shows it (edits
// included; of the zoomed region only while its pane is zoomed), saved or
// printed. User-interface thread. Both do nothing and
// return 0 when camera is -1 or no picture of it has been decoded (the
// background is no picture of the recording).

// The camera's bitmap as a still takes it: of the zoomed region only while
// its pane is zoomed; overlay as MakeCameraBitmap's.
OwnedBitmap ShownBitmap(DisplayManager& display, int camera, int32_t overlay);
// The zoomed region of camera's picture for an export's record,
// "WxH+X+Y of WxH" (the picture's size last); nothing when it is not zoomed.
std::optional<std::string> ZoomedRegionText(const DisplayManager& display, int camera);

// A JPEG with the camera's title and time drawn in, named after the
// picture's time (or baseName, when given), in folder (created when
// missing). 1 when saved.
int SaveCameraStill(CaptureLibrary& library, DisplayManager& display, const std::string& folder, int camera,
                    const RecTime& frameTime, std::string_view baseName = {});

// One page: the picture without its overlay, the recording's start and end
// and the picture's time as captions, the heading and the version text.
// 1 when printed.
int PrintCameraStill(CaptureLibrary& library, DisplayManager& display, HWND view, const std::string& folder, int camera,
                     const RecTime& frameTime, const RecTime& start, const RecTime& end,
                     std::u16string_view versionText);

}  // namespace varnel
