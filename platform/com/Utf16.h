#pragma once
#include <string>
#include <string_view>

namespace varnel {

// Conversions between the UTF-16 text of interfaces and the UTF-8 of files.
// Unpaired surrogates and broken sequences become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace varnel
