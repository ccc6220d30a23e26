#pragma once
#include <cstdint>
#include <string_view>

namespace varnel {

// The module's string table.
inline constexpr uint32_t IDS_VARNEL = 1;                // the control's type name
inline constexpr uint32_t IDS_VARNEL_PPG = 2;            // the property page's type name
inline constexpr uint32_t IDS_VARNEL_PPG_CAPTION = 200;  // the property page's caption

// The text of a string resource; empty for an id the module has not.
std::u16string_view LoadModuleString(uint32_t id);

}  // namespace varnel
