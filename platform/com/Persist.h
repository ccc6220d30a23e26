#pragma once
#include <cstdint>
#include <string_view>

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace varnel {

// {55272A00-42CB-11CE-8135-00AA004BB851}
inline constexpr IID IID_IPropertyBag{0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// {37D84F60-42CB-11CE-8135-00AA004BB851}
inline constexpr IID IID_IPersistPropertyBag{
    0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// {0000000C-0000-0000-C000-000000000046}
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {7FD52380-4E07-101B-AE2D-08002B2EC713}
inline constexpr IID IID_IPersistStreamInit{
    0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

// Named values a container keeps for an object (an HTML page's PARAMs).
// Read fills value, converted to value->vt when that is set; a missing name
// fails (E_INVALIDARG).
struct IPropertyBag : IUnknown {
  virtual HRESULT Read(std::u16string_view name, VARIANT* value) = 0;
  virtual HRESULT Write(std::u16string_view name, const VARIANT& value) = 0;

 protected:
  ~IPropertyBag() = default;
};

// A sequence of bytes with a position. Read may give fewer bytes than asked
// (the end); *done says how many.
struct IStream : IUnknown {
  virtual HRESULT Read(void* buffer, uint32_t bytes, uint32_t* done) = 0;
  virtual HRESULT Write(const void* buffer, uint32_t bytes, uint32_t* done) = 0;

 protected:
  ~IStream() = default;
};

struct IPersistPropertyBag : IUnknown {
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag) = 0;
  virtual HRESULT Save(IPropertyBag* bag, bool clearDirty, bool saveAllProperties) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

struct IPersistStreamInit : IUnknown {
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
  // S_OK when changed since the last save or load, else S_FALSE.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT GetSizeMax(uint64_t* bytes) = 0;

 protected:
  ~IPersistStreamInit() = default;
};

}  // namespace varnel
