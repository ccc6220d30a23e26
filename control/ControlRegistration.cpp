/*
 * Registers classes by two routes: component categories go through the platform's categories
 * manager, while the class and ProgID keys are written straight to a Registry. The writers and
 * RemoveClass build their paths with the same ClassKey and GuidToString, so that removal finds
 * exactly what was written.
 */
#include "control/ControlRegistration.h"

#include <algorithm>

#include "platform/TextUnits.h"
#include "platform/com/ClassContext.h"
#include "platform/com/ComPtr.h"

namespace varnel {

namespace {

// Callers must test hr before they use the returned pointer.
ComPtr<ICatRegister> CategoriesManager(HRESULT& hr) {
  ComPtr<ICatRegister> manager;
  hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                        manager.PutVoid());
  return manager;
}

std::string ClassKey(const CLSID& clsid) { return "CLSID\\" + GuidToString(clsid); }

}  // namespace

HRESULT RegisterCategory(const CATID& category, std::u16string_view description) {
  HRESULT hr;
  ComPtr<ICatRegister> manager = CategoriesManager(hr);
  if (FAILED(hr)) return hr;
  CATEGORYINFO info;
  info.catid = category;
  info.lcid = kCategoryLocale;
  // One place is held back for the terminator: a description of 200 units is cut to 127, with the
  // zero at index 127.
  const size_t units = std::min(description.size(), std::size(info.szDescription) - 1);
  std::copy_n(description.begin(), units, info.szDescription);
  info.szDescription[units] = u'\0';
  return manager->RegisterCategories(1, &info);
}

HRESULT ListClassInCategory(const CLSID& clsid, const CATID& category) {
  HRESULT hr;
  ComPtr<ICatRegister> manager = CategoriesManager(hr);
  if (FAILED(hr)) return hr;
  // The manager takes an array; the address of the one category serves as an array of length 1.
  return manager->RegisterClassImplCategories(clsid, 1, &category);
}

// Links the class both ways: its key names the ProgID, and the ProgID's key names the class id, so
// that a container can start from either. RemoveClass relies on the second link.
void WriteControlClass(Registry& r, const ControlClassAttributes& c, const std::string& modulePath) {
  const std::string key = ClassKey(c.clsid);
  const std::string typeName = ToUtf8(c.typeName);
  r.SetValue(key, "", typeName);
  r.SetValue(key + "\\InprocServer32", "", modulePath);
  r.SetValue(key + "\\InprocServer32", "ThreadingModel", c.threadingModel);
  r.SetValue(key + "\\ProgID", "", c.progId);
  // The key has no value; its presence alone marks the class as a control.
  r.CreateKey(key + "\\Control");
  // No ToolboxBitmap32: it would name a bitmap resource of the module, and a
  // shared object has no resources for a container to load it from.
  r.SetValue(key + "\\MiscStatus", "", "0");
  // The subkey 1 holds the status for the content aspect; the 0 above is the default for the other
  // aspects.
  r.SetValue(key + "\\MiscStatus\\1", "", std::to_string(c.miscStatus));
  r.SetValue(key + "\\TypeLib", "", GuidToString(c.libid));
  r.SetValue(key + "\\Version", "", std::to_string(c.majorVersion) + "." + std::to_string(c.minorVersion));
  r.SetValue(c.progId, "", typeName);
  r.SetValue(c.progId + "\\CLSID", "", GuidToString(c.clsid));
}

// A property page is no control, so it gets no Control, MiscStatus, TypeLib or Version key, and
// its threading model is fixed.
void WritePropertyPageClass(Registry& r, const CLSID& clsid, const std::string& progId, std::u16string_view typeName,
                            const std::string& modulePath) {
  const std::string key = ClassKey(clsid);
  r.SetValue(key, "", ToUtf8(typeName));
  r.SetValue(key + "\\InprocServer32", "", modulePath);
  r.SetValue(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  r.SetValue(key + "\\ProgID", "", progId);
  r.SetValue(progId, "", ToUtf8(typeName));
  r.SetValue(progId + "\\CLSID", "", GuidToString(clsid));
}

// The class's own key goes unconditionally, with everything below it. The ProgID's key goes only
// while it still names this class; the comparison is of text, which works because the writers
// store the id through GuidToString too.
void RemoveClass(Registry& r, const CLSID& clsid, const std::string& progId) {
  r.DeleteTree(ClassKey(clsid));
  // A ProgID another class took over since is not ours to remove.
  if (r.GetValue(progId + "\\CLSID") == GuidToString(clsid)) r.DeleteTree(progId);
}

}  // namespace varnel
