#pragma once
#include <atomic>
#include <functional>

#include "platform/com/ClassFactory.h"
#include "platform/com/ModuleLockCount.h"

namespace varnel {

// The class object of one class of a module: a static instance whose
// references do not count (it lives as long as the module); its LockServer
// holds the module. It also knows how to register and unregister its class.
class ClassObject final : public IClassFactory {
 public:
  // Makes one instance and queries it for iid.
  using Creator = std::function<HRESULT(REFIID iid, void** object)>;
  // Registers (true) or unregisters its class; false on failure.
  using RegistryUpdate = std::function<bool(bool registering)>;

  ClassObject(const CLSID& clsid, ModuleLockCount& module, Creator creator, RegistryUpdate update)
      : clsid_(clsid), module_(module), creator_(std::move(creator)), update_(std::move(update)) {}
  ClassObject(const ClassObject&) = delete;
  ClassObject& operator=(const ClassObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return creator_(iid, object);
  }
  // An unlock without its lock is refused rather than taken from the count
  // of live objects, which would let the module unload under them.
  HRESULT LockServer(bool lock) override {
    if (lock) {
      locks_.fetch_add(1);
      module_.Lock();
      return S_OK;
    }
    for (uint32_t held = locks_.load(); held > 0;)
      if (locks_.compare_exchange_weak(held, held - 1)) {
        module_.Unlock();
        return S_OK;
      }
    return E_UNEXPECTED;
  }

  const CLSID& Clsid() const { return clsid_; }
  bool UpdateRegistry(bool registering) const { return update_(registering); }

 private:
  CLSID clsid_;
  ModuleLockCount& module_;
  Creator creator_;
  RegistryUpdate update_;
  std::atomic<uint32_t> locks_{0};
};

}  // namespace varnel
