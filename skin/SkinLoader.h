#pragma once
#include <QString>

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
  // Where the default skin lives among the program's embedded resources.
  static constexpr const char* kBuiltInFolder = ":/varnel/skin/default";

  // Null and one message naming the file and the resource id on any fault,
  // including a resource that a complete skin must carry and this one lacks.
  static std::shared_ptr<const Skin> LoadFolder(const QString& folder, std::string* error);
  static std::shared_ptr<const Skin> LoadBuiltIn(std::string* error);
};

}  // namespace varnel
