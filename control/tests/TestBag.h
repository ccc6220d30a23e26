/*
 * Keeps properties in a public map that tests can fill or inspect directly: Write turns a VARIANT
 * into text, and Read turns the text back into the type the caller set in value->vt. Counting
 * references never deletes the bag, so its owner must keep it alive while others hold it.
 */
#pragma once
#include <charconv>
#include <map>
#include <string>

#include "platform/com/Persist.h"
#include "platform/com/RefCount.h"

namespace varnel {

// A property bag that keeps every value as the text a page's PARAM would
// give, converting on read as containers do.
class TestBag final : public IPropertyBag {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
      *object = static_cast<IPropertyBag*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override { return refs_.Release(); }  // lives on the test's stack

  HRESULT Read(std::u16string_view name, VARIANT* value) override {
    auto it = values.find(std::u16string(name));
    if (it == values.end()) return E_INVALIDARG;
    if (value->vt == VT_I4) {
      std::string digits(it->second.begin(), it->second.end());
      // The whole text must be a number: "12" reads as 12, while "12px" and an empty text give
      // DISP_E_TYPEMISMATCH.
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value->lVal);
      return error == std::errc{} && end == digits.data() + digits.size() ? S_OK : DISP_E_TYPEMISMATCH;
    }
    *value = VARIANT::String(it->second);
    return S_OK;
  }
  HRESULT Write(std::u16string_view name, const VARIANT& value) override {
    std::u16string text = value.bstrVal;
    // Any type other than VT_I4 is stored from bstrVal as it is.
    if (value.vt == VT_I4) {
      std::string digits = std::to_string(value.lVal);
      text.assign(digits.begin(), digits.end());
    }
    values[std::u16string(name)] = text;
    return S_OK;
  }

  std::map<std::u16string, std::u16string> values;

 private:
  RefCount refs_;
};

}  // namespace varnel
