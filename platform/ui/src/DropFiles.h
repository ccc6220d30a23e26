#pragma once
#include <string>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace varnel::ui {

// Sends WM_DROPFILES with the files to a window that accepts them.
bool DeliverDroppedFiles(HWND hwnd, std::vector<std::u16string> files);

}  // namespace varnel::ui
