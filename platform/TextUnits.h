#pragma once
#include <string>
#include <string_view>

namespace varnel {

// UTF-16 text of the window layer and UTF-8 paths of the file system; an
// ill-formed sequence becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace varnel
