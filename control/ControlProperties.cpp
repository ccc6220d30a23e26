/*
 * Keeps ControlProperties in two forms: named values in a property bag, and a binary record in a
 * stream. The record is a 16-byte head of four little-endian numbers (version, extentX, extentY,
 * count of text units), then two bytes for each UTF-16 unit. Both loaders collect into locals and
 * assign to the caller's properties only after the last check, so a failed load leaves them as
 * they were.
 */
#include "control/ControlProperties.h"

#include <cstring>
#include <string>

namespace varnel {

namespace {

constexpr std::u16string_view kVersionName = u"_Version";
constexpr std::u16string_view kExtentXName = u"_ExtentX";
constexpr std::u16string_view kExtentYName = u"_ExtentY";
constexpr std::u16string_view kAutoPlayName = u"sAutoPlay";

// Lowest byte first: 0x00010000 is written as 00 00 01 00.
void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Copied rather than cast, since bytes need not be aligned for a uint32_t.
uint32_t GetU32(const unsigned char* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;  // little-endian host, like the files
}

// Exactly bytes from the stream, or false.
bool ReadExact(IStream* stream, void* buffer, uint32_t bytes) {
  // Read may succeed with fewer bytes than asked for, so the count is checked as well.
  uint32_t done = 0;
  return SUCCEEDED(stream->Read(buffer, bytes, &done)) && done == bytes;
}

// An integer property: a number, or the decimal text a page's PARAM gives.
// Missing: nothing changes (S_FALSE).
HRESULT ReadInt(IPropertyBag* bag, std::u16string_view name, int32_t& out) {
  VARIANT value;
  // The type set before Read tells the bag which kind is wanted; the check after it catches a bag
  // that answers with another.
  value.vt = VT_I4;
  HRESULT hr = bag->Read(name, &value);
  if (FAILED(hr)) return hr == E_INVALIDARG ? S_FALSE : hr;
  if (value.vt != VT_I4) return DISP_E_TYPEMISMATCH;
  out = value.lVal;
  return S_OK;
}

}  // namespace

HRESULT SaveProperties(const ControlProperties& p, IPropertyBag* bag) {
  if (!bag) return E_POINTER;
  // The list is built before the loop starts, so all four values are written even when an early
  // one fails; the first failure in this order is returned.
  for (HRESULT hr :
       {bag->Write(kVersionName, VARIANT::Int(static_cast<int32_t>(kPropertyExchangeVersion))),
        bag->Write(kExtentXName, VARIANT::Int(p.extentX)), bag->Write(kExtentYName, VARIANT::Int(p.extentY)),
        bag->Write(kAutoPlayName, VARIANT::String(p.sAutoPlay))})
    if (FAILED(hr)) return hr;
  return S_OK;
}

HRESULT LoadProperties(ControlProperties& properties, IPropertyBag* bag) {
  if (!bag) return E_POINTER;
  // Starting from the present values is what lets missing names keep them.
  ControlProperties loaded = properties;
  // Read only so that a value of the wrong kind fails the load. The number is not compared, as
  // values are found by name and not by position.
  int32_t version = static_cast<int32_t>(kPropertyExchangeVersion);
  for (auto [name, field] : {std::pair{kVersionName, &version}, std::pair{kExtentXName, &loaded.extentX},
                             std::pair{kExtentYName, &loaded.extentY}})
    if (HRESULT hr = ReadInt(bag, name, *field); FAILED(hr)) return hr;
  VARIANT text;
  text.vt = VT_BSTR;
  HRESULT hr = bag->Read(kAutoPlayName, &text);
  if (SUCCEEDED(hr)) {
    if (text.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    if (text.bstrVal.size() > kMaxPropertyTextUnits) return E_FAIL;
    loaded.sAutoPlay = std::move(text.bstrVal);
  } else if (hr != E_INVALIDARG) {
    return hr;
  }
  properties = std::move(loaded);
  return S_OK;
}

// Must match what the stream save writes: a text of 3 units takes 16 + 6 = 22 bytes.
uint64_t StreamBytes(const ControlProperties& p) { return 16 + 2 * static_cast<uint64_t>(p.sAutoPlay.size()); }

HRESULT SaveProperties(const ControlProperties& p, IStream* stream) {
  if (!stream) return E_POINTER;
  // The same bound as in the load, so that no record is written which the load would refuse for
  // its length.
  if (p.sAutoPlay.size() > kMaxPropertyTextUnits) return E_FAIL;
  std::string bytes;
  PutU32(bytes, kPropertyExchangeVersion);
  PutU32(bytes, static_cast<uint32_t>(p.extentX));
  PutU32(bytes, static_cast<uint32_t>(p.extentY));
  PutU32(bytes, static_cast<uint32_t>(p.sAutoPlay.size()));
  for (char16_t unit : p.sAutoPlay) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  uint32_t done = 0;
  HRESULT hr = stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
  if (FAILED(hr)) return hr;
  // A write that succeeds but stores less than the whole record counts as a failure.
  return done == bytes.size() ? S_OK : STG_E_WRITEFAULT;
}

HRESULT LoadProperties(ControlProperties& properties, IStream* stream) {
  if (!stream) return E_POINTER;
  unsigned char head[16];
  if (!ReadExact(stream, head, sizeof head)) return E_FAIL;
  // Only the high word is compared below: 0x00010005 would be read as major version 1, 0x00020000
  // refused.
  const uint32_t version = GetU32(head);
  const uint32_t units = GetU32(head + 12);
  // Another major version lays its record out differently.
  if (version >> 16 != kPropertyExchangeVersion >> 16 || units > kMaxPropertyTextUnits) return E_FAIL;
  // units comes from the stream; both buffers are sized by it only after the bound above has held.
  std::u16string text(units, u'\0');
  std::string raw(2 * static_cast<size_t>(units), '\0');
  if (units && !ReadExact(stream, raw.data(), static_cast<uint32_t>(raw.size()))) return E_FAIL;
  // The casts to unsigned char matter: the bytes E9 00 give 0x00E9, while a sign-extended E9 would
  // fill the high byte with ones.
  for (uint32_t i = 0; i < units; ++i)
    text[i] =
        static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  properties.extentX = static_cast<int32_t>(GetU32(head + 4));
  properties.extentY = static_cast<int32_t>(GetU32(head + 8));
  properties.sAutoPlay = std::move(text);
  return S_OK;
}

}  // namespace varnel
