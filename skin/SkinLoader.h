#pragma once
#include <memory>
#include <string>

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

  // Null and one message naming the file and the resource id on any fault,
  // including a resource that a complete skin must carry and this one lacks.
  static std::shared_ptr<const Skin> LoadFolder(const std::string& folder, std::string* error);
  // The default skin compiled into the program (skin/default).
  static std::shared_ptr<const Skin> LoadBuiltIn(std::string* error);
};

}  // namespace varnel
