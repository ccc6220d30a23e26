#include "control/CVarnelApp.h"

#include "control/ControlRegistration.h"
#include "control/ModuleResources.h"
#include "control/VarnelCtrl.h"
#include "control/VarnelIds.h"
#include "control/VarnelPropPage.h"
#include "control/VarnelTypeLib.h"
#include "platform/com/ComponentCategories.h"
#include "platform/com/DataFolder.h"
#include "platform/com/FileLock.h"
#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"

namespace varnel {

namespace {

bool UpdateRegistryFile(const auto& change) {
  // With no registry path there is nothing to open, so the update fails before any change is
  // tried. The change itself reports no failure; the result is whatever Update returns.
  const std::string path = DefaultRegistryPath();
  if (path.empty()) return false;
  return RegistryFile(path).Update([&](Registry& registry) {
    change(registry);
    return true;
  });
}

// Registering and unregistering each change the registry and the type
// library's description. Two at once (two processes) must not interleave,
// which leaves the class registered without its type library, so each holds
// this lock from its first step to its last.
std::string RegistrationLockPath() {
  const std::string folder = ComponentDataFolder();
  return folder.empty() ? std::string{} : folder + "/registration.lock";
}

}  // namespace

// The callbacks keep this and read locks_, viewFactory_ and modulePath_ when they are called, not
// now. The object must therefore stay at one address for as long as its class objects are used,
// which the deleted copy operations help to keep.
CVarnelApp::CVarnelApp(ControlViewFactory viewFactory, std::string modulePath)
    : viewFactory_(std::move(viewFactory)),
      modulePath_(std::move(modulePath)),
      controlClass_(
          CLSID_VarnelCtrl, locks_,
          [this](REFIID iid, void** object) { return VarnelCtrl::CreateInstance(locks_, viewFactory_, iid, object); },
          [this](bool registering) { return UpdateControlRegistry(registering); }),
      propPageClass_(
          CLSID_VarnelPropPage, locks_,
          [this](REFIID iid, void** object) { return VarnelPropPage::CreateInstance(locks_, iid, object); },
          [this](bool registering) { return UpdatePropPageRegistry(registering); }) {}

HRESULT CVarnelApp::DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  // The result is cleared before the search, so an unknown class leaves the caller with null and
  // not an old pointer.
  if (!object) return E_POINTER;
  *object = nullptr;
  for (ClassObject* classObject : {&controlClass_, &propPageClass_})
    if (classObject->Clsid() == clsid) return classObject->QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

bool CVarnelApp::UpdateControlRegistry(bool registering) {
  // The categories are best effort: without them the control is still
  // registered, only not declared safe.
  if (SUCCEEDED(RegisterCategory(CATID_SafeForScripting, kSafeForScriptingDescription)))
    ListClassInCategory(CLSID_VarnelCtrl, CATID_SafeForScripting);
  if (SUCCEEDED(RegisterCategory(CATID_SafeForInitializing, kSafeForInitializingDescription)))
    ListClassInCategory(CLSID_VarnelCtrl, CATID_SafeForInitializing);
  if (!registering) return UpdateRegistryFile([](Registry& r) { RemoveClass(r, CLSID_VarnelCtrl, kVarnelCtrlProgId); });
  const ControlClassAttributes attributes{
      .clsid = CLSID_VarnelCtrl,
      .progId = kVarnelCtrlProgId,
      .typeName = std::u16string(LoadModuleString(IDS_VARNEL)),
      .threadingModel = "Apartment",
      .miscStatus = kVarnelCtrlMiscStatus,
      .libid = LIBID_VARNELLib,
      .majorVersion = kVarnelTypeLibMajor,
      .minorVersion = kVarnelTypeLibMinor,
  };
  return UpdateRegistryFile([&](Registry& r) { WriteControlClass(r, attributes, modulePath_); });
}

bool CVarnelApp::UpdatePropPageRegistry(bool registering) {
  if (!registering)
    return UpdateRegistryFile([](Registry& r) { RemoveClass(r, CLSID_VarnelPropPage, kVarnelPropPageProgId); });
  return UpdateRegistryFile([&](Registry& r) {
    WritePropertyPageClass(r, CLSID_VarnelPropPage, kVarnelPropPageProgId, LoadModuleString(IDS_VARNEL_PPG),
                           modulePath_);
  });
}

HRESULT CVarnelApp::UpdateAllClasses(bool registering) {
  // The control goes first. If its update fails, the property page is not touched; if the page's
  // fails, the control's change stays in place.
  for (const ClassObject* classObject : {&controlClass_, &propPageClass_})
    if (!classObject->UpdateRegistry(registering)) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT CVarnelApp::DllRegisterServer() {
  const FileLock lock(RegistrationLockPath());
  if (!lock.Held()) return SELFREG_E_TYPELIB;
  if (FAILED(RegisterTypeLib(VarnelTypeLibrary(), modulePath_))) return SELFREG_E_TYPELIB;
  return UpdateAllClasses(true);
}

HRESULT CVarnelApp::DllUnregisterServer() {
  const FileLock lock(RegistrationLockPath());
  if (!lock.Held()) return SELFREG_E_TYPELIB;
  if (FAILED(UnRegisterTypeLib(LIBID_VARNELLib, kVarnelTypeLibMajor, kVarnelTypeLibMinor))) return SELFREG_E_TYPELIB;
  return UpdateAllClasses(false);
}

}  // namespace varnel
