#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Persist.h"
#include "platform/com/RefCount.h"

namespace varnel {

// The PARAMs of a page's <object> as the property bag the control loads
// from: names compared without regard to ASCII case, the first of equal
// names winning, texts converted to the kind the reader asks for.
class ParamPropertyBag final : public IPropertyBag {
 public:
  using Params = std::vector<std::pair<std::u16string, std::u16string>>;
  static ParamPropertyBag* Create(Params params) { return new ParamPropertyBag(std::move(params)); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override;
  // VT_I4: a decimal number (DISP_E_TYPEMISMATCH otherwise); anything else
  // gives the text. E_INVALIDARG for a name the page has not.
  HRESULT Read(std::u16string_view name, VARIANT* value) override;
  HRESULT Write(std::u16string_view name, const VARIANT& value) override;

 private:
  explicit ParamPropertyBag(Params params) : params_(std::move(params)) {}
  ~ParamPropertyBag() = default;
  Params::iterator Find(std::u16string_view name);
  RefCount refs_;
  Params params_;
};

}  // namespace varnel
