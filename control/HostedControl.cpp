/*
 * Takes a control through a container's steps: class factory, object, site, properties, activation
 * in place. The control is held in a local until the last step succeeds, so the member refers
 * either to an activated control or to nothing. Close undoes the steps and is shared by Create and
 * the destructor.
 */
#include "control/HostedControl.h"

#include "control/VarnelIds.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Persist.h"

namespace varnel {

// The function keeps a reference, so module must outlive it.
ControlClassSource ClassesOf(CVarnelApp& module) {
  return [&module](REFCLSID clsid, REFIID iid, void** object) { return module.DllGetClassObject(clsid, iid, object); };
}

HRESULT HostedControl::Create(const ControlClassSource& classes, IOleClientSite* site, ParamPropertyBag::Params params,
                              HWND parent, const RECT& place) {
  // A control still held is closed first, so one object can be used for several controls in turn.
  Close();
  ComPtr<IClassFactory> factory;
  HRESULT hr = classes(CLSID_VarnelCtrl, IID_IClassFactory, factory.PutVoid());
  if (FAILED(hr)) return hr;
  ComPtr<IOleObject> control;
  hr = factory->CreateInstance(nullptr, IID_IOleObject, control.PutVoid());
  if (FAILED(hr)) return hr;
  // The site first, as the control's status asks, then its properties.
  control->SetClientSite(site);
  ComPtr<IPersistPropertyBag> persist = control.As<IPersistPropertyBag>(IID_IPersistPropertyBag);
  ComPtr<IPropertyBag> bag = ComPtr<IPropertyBag>::Adopt(ParamPropertyBag::Create(std::move(params)));
  // Without the interface Load is not called and hr still holds the success of CreateInstance,
  // hence the separate E_NOINTERFACE.
  if (!persist || FAILED(hr = persist->Load(bag.Get()))) {
    control->SetClientSite(nullptr);
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  hr = control->DoVerb(OLEIVERB_INPLACEACTIVATE, site, parent, &place);
  if (FAILED(hr)) {
    // Activation may have stopped halfway, so the control is closed before its site is taken away.
    control->Close(0);
    control->SetClientSite(nullptr);
    return hr;
  }
  control_ = std::move(control);
  return S_OK;
}

// Does nothing when no control is held, so repeated calls are harmless. The control is closed
// while it still has its site, and released last.
void HostedControl::Close() {
  if (!control_) return;
  control_->Close(0);
  control_->SetClientSite(nullptr);
  control_.Reset();
}

HWND HostedControl::Window() const {
  HWND window;
  if (!control_) return window;
  if (ComPtr<IOleWindow> w = control_.As<IOleWindow>(IID_IOleWindow)) w->GetWindow(&window);
  return window;
}

}  // namespace varnel
