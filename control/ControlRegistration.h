#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/ComponentCategories.h"
#include "platform/com/Registry.h"

namespace varnel {

// What a control class is registered with.
struct ControlClassAttributes {
  CLSID clsid;
  std::string progId;
  std::u16string typeName;
  std::string threadingModel;
  uint32_t miscStatus = 0;
  GUID libid;
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
};

// Makes sure a component category exists with its description in locale
// 0x409 (at most 127 characters of it), through the platform's categories
// manager.
HRESULT RegisterCategory(const CATID& category, std::u16string_view description);
// Lists the class as implementing the category.
HRESULT ListClassInCategory(const CLSID& clsid, const CATID& category);

// Registry keys of a control class, of a property page class, and their removal.
void WriteControlClass(Registry& registry, const ControlClassAttributes& control, const std::string& modulePath);
void WritePropertyPageClass(Registry& registry, const CLSID& clsid, const std::string& progId,
                            std::u16string_view typeName, const std::string& modulePath);
void RemoveClass(Registry& registry, const CLSID& clsid, const std::string& progId);

inline constexpr LCID kCategoryLocale = 0x409;
inline constexpr std::u16string_view kSafeForScriptingDescription = u"Controls that are safely scriptable";
inline constexpr std::u16string_view kSafeForInitializingDescription =
    u"Controls safely initializable from persistent data";

}  // namespace varnel
