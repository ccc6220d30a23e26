/*
 * Turns each category call into an edit of a Registry, run by RegistryFile::Update, whose outcome
 * becomes S_OK or E_FAIL. The helpers build key paths and value names from the identifiers, so
 * registering and unregistering reach the same keys. A manager is made by CoCreateInstance on the
 * default registry path, and the caller ends up with the one reference that QueryInterface took.
 */
#include "platform/com/ComponentCategoriesManager.h"

#include <cstdio>
#include <string_view>

#include "platform/TextUnits.h"
#include "platform/com/ClassContext.h"

namespace varnel {

namespace {

std::string CategoryKey(const CATID& catid) { return "Component Categories\\" + GuidToString(catid); }
std::string ImplementedKey(const CLSID& clsid) { return "CLSID\\" + GuidToString(clsid) + "\\Implemented Categories"; }

// Hex without prefix or padding: 0x409 gives "409". Eight digits and the terminator fit easily in
// the buffer.
std::string LocaleName(LCID lcid) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", lcid);
  return text;
}

// The description up to its terminator; never past the record's 128 units.
std::u16string_view Description(const CATEGORYINFO& info) {
  std::u16string_view all(info.szDescription, std::size(info.szDescription));
  return all.substr(0, all.find(u'\0'));
}

}  // namespace

HRESULT ComponentCategoriesManager::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ICatRegister) {
    *object = static_cast<ICatRegister*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t ComponentCategoriesManager::Release() {
  // The count is kept in a local because refs_ is gone once the object deletes itself.
  uint32_t left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT ComponentCategoriesManager::RegisterCategories(uint32_t count, const CATEGORYINFO* categories) {
  // A null array is accepted when count is 0.
  if (count && !categories) return E_POINTER;
  return file_.Update([&](Registry& r) {
    // Records with the same catid but different locales add up under one key; the same locale
    // again replaces its description.
    for (uint32_t i = 0; i < count; ++i)
      r.SetValue(CategoryKey(categories[i].catid), LocaleName(categories[i].lcid), ToUtf8(Description(categories[i])));
    return true;
  })
             ? S_OK
             : E_FAIL;
}

HRESULT ComponentCategoriesManager::UnRegisterCategories(uint32_t count, const CATID* categories) {
  if (count && !categories) return E_POINTER;
  return file_.Update([&](Registry& r) {
    // The result is ignored, so removing a category that is not there still succeeds. Classes that
    // list the category keep their entries.
    for (uint32_t i = 0; i < count; ++i) r.DeleteTree(CategoryKey(categories[i]));
    return true;
  })
             ? S_OK
             : E_FAIL;
}

HRESULT ComponentCategoriesManager::RegisterClassImplCategories(REFCLSID clsid, uint32_t count,
                                                                const CATID* categories) {
  if (count && !categories) return E_POINTER;
  return file_.Update([&](Registry& r) {
    // The key's existence is the whole record; it needs no value, and registering twice changes
    // nothing.
    for (uint32_t i = 0; i < count; ++i) r.CreateKey(ImplementedKey(clsid) + "\\" + GuidToString(categories[i]));
    return true;
  })
             ? S_OK
             : E_FAIL;
}

HRESULT ComponentCategoriesManager::UnRegisterClassImplCategories(REFCLSID clsid, uint32_t count,
                                                                  const CATID* categories) {
  if (count && !categories) return E_POINTER;
  return file_.Update([&](Registry& r) {
    for (uint32_t i = 0; i < count; ++i) r.DeleteTree(ImplementedKey(clsid) + "\\" + GuidToString(categories[i]));
    // Drops the holding key once the last category is gone; the class's own key stays.
    if (r.SubKeys(ImplementedKey(clsid)).empty()) r.DeleteTree(ImplementedKey(clsid));
    return true;
  })
             ? S_OK
             : E_FAIL;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  // The context is a set of bits, so other contexts may be asked for as long as the in-process one
  // is among them.
  if (clsid != CLSID_StdComponentCategoriesMgr || !(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path = DefaultRegistryPath();
  if (path.empty()) return E_FAIL;
  auto* manager = new ComponentCategoriesManager(std::move(path));
  HRESULT hr = manager->QueryInterface(iid, object);
  // Gives up the maker's reference: after a successful query the count goes from 2 to 1, the
  // caller's. After a refused one it goes from 1 to 0 and the manager deletes itself.
  manager->Release();
  return hr;
}

}  // namespace varnel
