#pragma once
#include <string>

#include "platform/com/ComponentCategories.h"
#include "platform/com/RefCount.h"
#include "platform/com/Registry.h"

namespace varnel {

// The standard component categories manager over one registry file. Every
// call is one atomic update of the file. Categories are kept under
// "Component Categories\{catid}" with one value per locale (its hex number);
// a class's categories under "CLSID\{clsid}\Implemented Categories\{catid}".
class ComponentCategoriesManager final : public ICatRegister {
 public:
  explicit ComponentCategoriesManager(std::string registryPath) : file_(std::move(registryPath)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override;

  HRESULT RegisterCategories(uint32_t count, const CATEGORYINFO* categories) override;
  HRESULT UnRegisterCategories(uint32_t count, const CATID* categories) override;
  HRESULT RegisterClassImplCategories(REFCLSID clsid, uint32_t count, const CATID* categories) override;
  HRESULT UnRegisterClassImplCategories(REFCLSID clsid, uint32_t count, const CATID* categories) override;

 private:
  ~ComponentCategoriesManager() = default;
  RefCount refs_;
  RegistryFile file_;
};

}  // namespace varnel
