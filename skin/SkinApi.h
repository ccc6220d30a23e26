#pragma once
// The skin's calls, over the skin in use by the program. Every bitmap call
// returns new bitmaps that the caller owns and deletes with DeleteObject.
// Safe from any thread: the skin in use is immutable once loaded.
#include <memory>
#include <string>

#include "platform/Result.h"
#include "platform/ui/GdiTypes.h"
#include "skin/Skin.h"

namespace varnel {

// A copy of the bitmap id (the panel, slider, glyph strip, dialog
// backgrounds); null for an id without one.
HBITMAP SMAPI_GetResourceBitmapHandle(unsigned short id);
// The four state bitmaps of a button's face, in the order normal, hover,
// pressed, disabled; each is null when the skin has none. Null pointers are
// skipped.
void SMAPI_GetResourceBitmapHandle(unsigned short id, HBITMAP* normal, HBITMAP* hover, HBITMAP* pressed,
                                   HBITMAP* disabled);
// The same for the checked face of a toggle.
void SMAPI_GetResourceBitmapHandleEx(unsigned short id, HBITMAP* normal, HBITMAP* hover, HBITMAP* pressed,
                                     HBITMAP* disabled);
// The rectangle in client coordinates of the window that shows the resource;
// empty for an unknown id.
void SMAPI_GetResourceRect(unsigned short id, RECT* rect);

// Makes the skin in folder the one in use (a program's --skin option). A
// missing or malformed skin leaves the built-in skin in use, and its error is
// one line naming the file and the resource id.
Result<void> UseSkinFolder(const std::string& folder);
// Makes the built-in default skin the one in use; it is also used when no
// skin was chosen before the first call.
void UseBuiltInSkin();
// The skin in use.
std::shared_ptr<const Skin> CurrentSkin();

}  // namespace varnel
