#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace varnel {

// A text as the capture library takes it: in the system code page (UTF-8
// here), at most 259 bytes, in a zeroed 260-byte buffer.
class AnsiText {
 public:
  static constexpr size_t kCapacity = 260;
  static constexpr size_t kMaxBytes = kCapacity - 1;

  AnsiText() = default;
  // A character the code page cannot hold (a lone surrogate) becomes "#"; a
  // text longer than 259 bytes is cut before the character that would pass.
  static AnsiText FromUtf16(std::u16string_view text);
  // Text already in the code page (formatted digits), cut the same way.
  static AnsiText FromUtf8(std::string_view text);

  const char* c_str() const { return bytes_.data(); }
  char* data() { return bytes_.data(); }
  std::string_view view() const { return bytes_.data(); }

 private:
  std::array<char, kCapacity> bytes_{};
};

// Whether a text argument is zero-terminated within the 260-byte limit.
bool IsAnsiArgument(const char* text);

}  // namespace varnel
