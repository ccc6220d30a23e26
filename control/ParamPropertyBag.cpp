#include "control/ParamPropertyBag.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace varnel {

namespace {

// Only A to Z are folded; other letters must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

}  // namespace

HRESULT ParamPropertyBag::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
    *object = static_cast<IPropertyBag*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t ParamPropertyBag::Release() {
  // The count is copied out because refs_ is gone once the object deletes itself.
  uint32_t left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

ParamPropertyBag::Params::iterator ParamPropertyBag::Find(std::u16string_view name) {
  return std::ranges::find_if(params_, [&](const auto& param) { return SameName(param.first, name); });
}

HRESULT ParamPropertyBag::Read(std::u16string_view name, VARIANT* value) {
  if (!value) return E_POINTER;
  auto it = Find(name);
  if (it == params_.end()) return E_INVALIDARG;
  // The type is input as well as output: the caller sets it beforehand to choose the conversion.
  if (value->vt != VT_I4) {
    *value = VARIANT::String(it->second);
    return S_OK;
  }
  std::string digits;
  for (char16_t c : it->second) {
    // Checked before narrowing, which could otherwise turn a foreign character into a digit.
    if (c > 0x7F) return DISP_E_TYPEMISMATCH;
    digits += static_cast<char>(c);
  }
  int32_t number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole text must be one number in range: "12" gives 12, while "12px", " 12", "+5" and an
  // empty text are refused.
  if (error != std::errc{} || end != digits.data() + digits.size()) return DISP_E_TYPEMISMATCH;
  *value = VARIANT::Int(number);
  return S_OK;
}

HRESULT ParamPropertyBag::Write(std::u16string_view name, const VARIANT& value) {
  std::u16string text = value.bstrVal;
  if (value.vt == VT_I4) {
    const std::string digits = std::to_string(value.lVal);
    text.assign(digits.begin(), digits.end());
  }
  if (auto it = Find(name); it != params_.end()) it->second = std::move(text);
  else params_.emplace_back(std::u16string(name), std::move(text));
  return S_OK;
}

}  // namespace varnel
