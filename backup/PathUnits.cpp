/*
 * Measures and splits UTF-8 paths without copying them. The length comes from the form of each
 * byte sequence, with no code point decoded, and the splitters return views into the caller's
 * text, which must outlive them. StemOf cuts off what ExtensionOf finds, so the two together give
 * back the name.
 */
#include "backup/PathUnits.h"

#include <algorithm>

namespace varnel {

size_t Utf16Length(std::string_view s) {
  size_t units = 0;
  size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    // A sequence that is cut off or has a wrong continuation byte gives one unit and moves on by
    // one byte: E2 82 at the end of the text counts as 2.
    bool valid = length != 0 && i + length <= s.size();
    for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) length = 1;
    // Four bytes encode a code point above U+FFFF, a surrogate pair in UTF-16.
    units += (valid && length == 4) ? 2 : 1;
    i += length;
  }
  return units;
}

std::string_view DirectoryPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string_view StemOf(std::string_view name) { return name.substr(0, name.size() - ExtensionOf(name).size()); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace varnel
