#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Result.h"
#include "platform/com/Guid.h"

namespace varnel {

// The <object> of a page that embeds a control, with its PARAMs.
struct EmbeddedObject {
  CLSID clsid;
  // Pixels from the object's width and height; nothing when absent, not a
  // plain number of pixels, or beyond the bounds below.
  std::optional<int32_t> width;
  std::optional<int32_t> height;
  // name, value, in page order; names as written.
  std::vector<std::pair<std::u16string, std::u16string>> params;
};

// A page is outside input: bounded before the parser sees it, since the
// parser's cost grows with the square of the nesting and of the attributes
// of one tag.
inline constexpr size_t kMaxPageBytes = 1u << 20;
inline constexpr size_t kMaxPageTags = 2000;
inline constexpr size_t kMaxPageAttributes = 20000;
inline constexpr size_t kMaxTagAttributes = 256;
// An object's size: each of its pixels costs some 16 bytes in the window's
// buffers (8192 x 8192 took 1.17 GB), and no screen in use is wider than 4096
// or holds more than 4096 x 2160.
inline constexpr int32_t kMaxObjectPixels = 4096;
inline constexpr int64_t kMaxObjectArea = int64_t{4096} * 2160;

// Finds the first <object> whose classid is "clsid:" and the given class's
// id (either case, braces optional) in the page's HTML text; why there is
// none in one line when not.
Result<EmbeddedObject> FindEmbeddedObject(std::string_view html, const CLSID& clsid);

}  // namespace varnel
