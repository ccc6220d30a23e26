#pragma once
// Files dropped onto a window from the desktop. A window that accepts files
// receives WM_DROPFILES (sent) with an HDROP that is valid until DragFinish
// or the end of the message, whichever comes first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Handle.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

struct DropTag;
using HDROP = Handle<DropTag>;

// (UI) Whether hwnd takes files dropped onto it.
void DragAcceptFiles(HWND hwnd, bool accept);
// (UI) With index 0xFFFFFFFF the number of files; otherwise copies the path
// of file index (zero-terminated, at most size units with the terminator) and
// returns its length without the terminator; 0 for a bad handle or index.
// With a null buffer only the length.
uint32_t DragQueryFileW(HDROP drop, uint32_t index, char16_t* buffer, uint32_t size);
void DragFinish(HDROP drop);
// (UI) Delivers a drop of files onto hwnd as the desktop would; false when
// the window does not accept files. For tests and tools.
bool InjectDroppedFiles(HWND hwnd, const std::vector<std::u16string>& files);

}  // namespace varnel
