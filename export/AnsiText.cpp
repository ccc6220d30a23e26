/*
 * Turns UTF-16 or UTF-8 text into UTF-8 of at most kMaxBytes, and checks that a C string fits the
 * same capacity. Both conversions put # in place of what they can't read and stop before the first
 * character that doesn't fit, so none is cut in half.
 */
#include "export/AnsiText.h"

#include <cstring>
#include <string>

namespace varnel {
namespace {

// Appends one code point if it fits the limit; false when it did not.
bool AppendUtf8(std::string& out, char32_t c) {
  char encoded[4];
  size_t n = 0;
  if (c < 0x80) {
    encoded[n++] = static_cast<char>(c);
  } else if (c < 0x800) {
    encoded[n++] = static_cast<char>(0xC0 | (c >> 6));
    encoded[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    encoded[n++] = static_cast<char>(0xE0 | (c >> 12));
    encoded[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    encoded[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    encoded[n++] = static_cast<char>(0xF0 | (c >> 18));
    encoded[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    encoded[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    encoded[n++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  // The limit is checked before anything is appended, so a refused character leaves no bytes
  // behind.
  if (out.size() + n > AnsiText::kMaxBytes) return false;
  out.append(encoded, n);
  return true;
}

// Length of the valid UTF-8 sequence at s (at most left bytes), 0 if none.
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
  // The first byte's leading bits give the length: 0xE2 starts with 1110, so 3.
  size_t n = s[0] < 0x80 ? 1 : (s[0] >> 5) == 0x6 ? 2 : (s[0] >> 4) == 0xE ? 3 : (s[0] >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || n > left) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

AnsiText AnsiText::FromUtf16(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = U'#';
    }
    if (!AppendUtf8(out, c)) break;
  }
  AnsiText result;
  std::memcpy(result.bytes_.data(), out.data(), out.size());
  return result;
}

AnsiText AnsiText::FromUtf8(std::string_view text) {
  AnsiText result;
  size_t used = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8SequenceLength(s + i, text.size() - i);
    // An unreadable byte is skipped alone, so reading resumes at the next one.
    const size_t take = n ? n : 1;
    if (used + take > kMaxBytes) break;
    if (n) std::memcpy(result.bytes_.data() + used, s + i, n);
    else result.bytes_[used] = '#';
    used += take;
    i += take;
  }
  return result;
}

// Reads at most kCapacity bytes, so text without an end is refused, as is null.
bool IsAnsiArgument(const char* text) { return text && ::strnlen(text, AnsiText::kCapacity) < AnsiText::kCapacity; }

}  // namespace varnel
