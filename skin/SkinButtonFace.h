#pragma once
#include "skin/ImageButton.h"

namespace varnel {

// The faces of skin resource id from the skin in use, owned: the normal one
// and a toggle's checked one. A state the skin has no bitmap for is empty.
ButtonFace SkinButtonFace(unsigned short id);
ButtonFace SkinButtonCheckedFace(unsigned short id);

}  // namespace varnel
