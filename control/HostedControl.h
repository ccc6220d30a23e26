#pragma once
#include <functional>

#include "control/CVarnelApp.h"
#include "control/ParamPropertyBag.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Ole.h"

namespace varnel {

// Where a container gets the control's class object: a module it loaded, or
// the program's own copy of the control.
using ControlClassSource = std::function<HRESULT(REFCLSID clsid, REFIID iid, void** object)>;
ControlClassSource ClassesOf(CVarnelApp& module);

// One control as a container holds it: made by the module's class object,
// given its site, loaded from the page's PARAMs and activated in place.
// User-interface thread only.
class HostedControl {
 public:
  HostedControl() = default;
  ~HostedControl() { Close(); }
  HostedControl(const HostedControl&) = delete;
  HostedControl& operator=(const HostedControl&) = delete;

  HRESULT Create(const ControlClassSource& classes, IOleClientSite* site, ParamPropertyBag::Params params, HWND parent,
                 const RECT& place);
  // Destroys the control's window (when it still has one), takes its site
  // back and lets it go.
  void Close();
  IOleObject* Object() const { return control_.Get(); }
  HWND Window() const;

 private:
  ComPtr<IOleObject> control_;
};

}  // namespace varnel
