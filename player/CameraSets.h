#pragma once
#include <array>
#include <cstdint>

#include "display/ScreenLayout.h"
#include "records/RecordRules.h"

namespace varnel {

// Camera of each pane, 0-based; kNoCamera (display/ScreenLayout.h) leaves the pane empty.
using CameraList = std::array<uint8_t, 16>;

// What a recording offers by the number of cameras its recorder kind has.
enum class CameraClass { Four, Eight, Sixteen, Other };
CameraClass ClassOfRecorderKind(RecorderKind kind);
// Cameras of the class: 4, 8 or 16, 0 for another kind.
int CameraCountOf(CameraClass cameraClass);

// Panes of division 0..3 (1, 4, 9, 16); 0 for another division.
int PanesOfDivision(int division);

// The panes of the four-, nine- and sixteen-pane divisions starting at camera
// c, each next pane the next camera of the recording, wrapping around.
CameraList QuadFrom(CameraClass cameraClass, int c);
CameraList NineFrom(CameraClass cameraClass, int c);
CameraList SixteenFrom(CameraClass cameraClass, int c);
// One camera alone: c in the first pane, the other entries 0 as the panel
// passes them (only the first pane is shown).
CameraList SingleCamera(int c);
// The fixed lists of the division buttons, starting at camera 0 whatever the class.
CameraList DivisionButtonList(int division);

}  // namespace varnel
