#pragma once
#include <memory>
#include <string>

#include "platform/Result.h"
#include "skin/Skin.h"

namespace varnel {

// Reads a skin folder: the table file "skin.table" and the PNG pictures it
// names. A table line is one of
//   rect    ID LEFT TOP RIGHT BOTTOM
//   bitmap  ID FILE
//   face    ID FILE   (four states side by side, each of the rectangle's size)
//   checked ID FILE   (the same for the checked face of a toggle)
// and '#' starts a comment.
class SkinLoader {
 public:
  static constexpr const char* kTableFile = "skin.table";

  // The skin, or one line naming the file and the resource id of the fault,
  // including a resource that a complete skin must carry and this one lacks.
  static Result<std::shared_ptr<const Skin>> LoadFolder(const std::string& folder);
  // The default skin compiled into the program (skin/default).
  static Result<std::shared_ptr<const Skin>> LoadBuiltIn();
};

}  // namespace varnel
