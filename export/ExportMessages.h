#pragma once
#include <cstdint>

#include "platform/ui/WindowTypes.h"

namespace varnel {

// Sent by the AVI dialog to the player view; wParam an AviCommand.
inline constexpr UINT WM_AVI_SAVE_REQUEST = 1324;
// Posted (clicks, slider moves) or sent (end of an auto-repeat) by the image
// edit dialog to the player view; wParam an ImageEditCommand, lParam the
// setting of an adjustable one.
inline constexpr UINT WM_IMAGE_EDIT_REQUEST = 1424;

enum class AviCommand : int32_t {
  Start = 1,
  Stop = 2,
  SelectCamera = 3,  // lParam: camera index 0..15
};

enum class ImageEditCommand : int32_t {
  Brighter = 1,
  Darker = 2,
  Sharpen = 3,
  Blur = 4,
  ContrastUp = 5,
  ContrastDown = 6,
  Save = 7,
  Print = 8,
  // The edit history; the buttons of these have no command of the original
  // set, so they follow it.
  Undo = 9,
  Redo = 10,
  // The sliders: lParam a LevelsSetting's Packed(), or the sharpening in
  // percent. Moves of one slider in a row adjust one step of the history.
  Levels = 11,
  SharpenBy = 12,
};

}  // namespace varnel
