#pragma once
#include "control/ControlView.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Ole.h"

namespace varnel {

// The container's side, for its client sites' IDispatch: a property get of
// one of the control's ambient ids answered from the choices it was given
// (DISP_E_MEMBERNOTFOUND for what was not chosen, so that the control keeps
// its own default). The container provides the IUnknown.
class AmbientProperties : public IDispatch {
 public:
  explicit AmbientProperties(ViewChoices choices) : choices_(std::move(choices)) {}
  HRESULT GetIDsOfNames(const std::u16string_view* names, uint32_t count, DISPID* ids) override;
  HRESULT Invoke(DISPID member, uint16_t flags, const VARIANT* args, uint32_t argCount, VARIANT* result) override;

 protected:
  ~AmbientProperties() = default;

 private:
  ViewChoices choices_;
};

// The control's side: what its site's IDispatch says; nothing of a site
// that has none. A value of the wrong kind, or a count out of 0..64, is
// passed over.
ViewChoices ReadAmbients(IOleClientSite* site);

// What a container chose wins over what a page names.
ViewChoices Overlay(ViewChoices below, const ViewChoices& above);

}  // namespace varnel
