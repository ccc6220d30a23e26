#pragma once
#include <string>

#include "control/ControlView.h"
#include "platform/com/ClassObject.h"
#include "platform/com/ModuleLockCount.h"

namespace varnel {

// The module object: the module's lock count and its two class objects, the
// control and its property page, and the module's entry points.
// The entry points may be called from any thread; the objects they make
// belong to the user-interface thread.
class CVarnelApp {
 public:
  // viewFactory makes the player view of each control; modulePath is what
  // registration names as the module's file.
  CVarnelApp(ControlViewFactory viewFactory, std::string modulePath);
  CVarnelApp(const CVarnelApp&) = delete;
  CVarnelApp& operator=(const CVarnelApp&) = delete;

  HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
  HRESULT DllCanUnloadNow() const { return locks_.CanUnloadNow(); }
  // S_OK, SELFREG_E_TYPELIB when the type library step fails, else
  // SELFREG_E_CLASS when a class's registry update fails.
  HRESULT DllRegisterServer();
  HRESULT DllUnregisterServer();

  ModuleLockCount& Locks() { return locks_; }
  const std::string& ModulePath() const { return modulePath_; }

 private:
  bool UpdateControlRegistry(bool registering);
  bool UpdatePropPageRegistry(bool registering);
  HRESULT UpdateAllClasses(bool registering);

  ModuleLockCount locks_;
  ControlViewFactory viewFactory_;
  std::string modulePath_;
  ClassObject controlClass_;
  ClassObject propPageClass_;
};

}  // namespace varnel
