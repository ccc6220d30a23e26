#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace varnel {

// Path fields hold 260 UTF-16 units, the terminator included.
inline constexpr size_t kPathFieldUnits = 260;

// UTF-16 units of a UTF-8 text; a byte that is not part of a valid sequence
// counts as one unit.
size_t Utf16Length(std::string_view utf8);
// Whether the path fits a path field whole (it is refused, never cut).
inline bool FitsPathField(std::string_view utf8) { return Utf16Length(utf8) < kPathFieldUnits; }

// The drive-and-directory part of a path, up to and including its last '/'
// ("" when there is none), and the extension of a name: from its last '.'
// on, "" when it has none.
std::string_view DirectoryPart(std::string_view path);
std::string_view ExtensionOf(std::string_view name);
// The name without its extension.
std::string_view StemOf(std::string_view name);
// File names compared as the platform's file system does, without regard to
// the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace varnel
