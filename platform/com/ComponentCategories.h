#pragma once
#include <cstdint>

#include "platform/com/Unknown.h"

namespace varnel {

using LCID = uint32_t;

// {0002E012-0000-0000-C000-000000000046}
inline constexpr IID IID_ICatRegister{0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0002E005-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_StdComponentCategoriesMgr{
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {7DD95801-9882-11CF-9FA9-00AA006C42C4}
inline constexpr CATID CATID_SafeForScripting{
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
// {7DD95802-9882-11CF-9FA9-00AA006C42C4}
inline constexpr CATID CATID_SafeForInitializing{
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

// One category with its description in one locale; the description is
// terminated within its 128 units.
struct CATEGORYINFO {
  CATID catid;
  LCID lcid = 0;
  char16_t szDescription[128] = {};
};

// The component categories of the registry: what categories exist, with
// their descriptions, and which classes implement them.
struct ICatRegister : IUnknown {
  virtual HRESULT RegisterCategories(uint32_t count, const CATEGORYINFO* categories) = 0;
  virtual HRESULT UnRegisterCategories(uint32_t count, const CATID* categories) = 0;
  virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, uint32_t count, const CATID* categories) = 0;
  virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, uint32_t count, const CATID* categories) = 0;

 protected:
  ~ICatRegister() = default;
};

}  // namespace varnel
