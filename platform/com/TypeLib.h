#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace varnel {

using DISPID = int32_t;

inline constexpr uint32_t LIBFLAG_FCONTROL = 0x2;

// What a type library says about a scripting interface: its dispatch
// interfaces with their properties, and the classes that implement them.
struct TypeLibProperty {
  std::string name;
  std::string type;  // "BSTR", ...
  DISPID dispid = 0;
  bool operator==(const TypeLibProperty&) const = default;
};

struct TypeLibDispInterface {
  std::string name;
  IID iid;
  std::string helpString;
  std::vector<TypeLibProperty> properties;
  bool operator==(const TypeLibDispInterface&) const = default;
};

struct TypeLibCoClass {
  std::string name;
  CLSID clsid;
  std::string helpString;
  std::string defaultInterface;
  std::string defaultSource;
  bool operator==(const TypeLibCoClass&) const = default;
};

struct TypeLibDescription {
  std::string name;
  GUID libid;
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  std::string helpString;
  std::string helpFile;
  uint32_t flags = 0;
  std::vector<TypeLibDispInterface> dispInterfaces;
  std::vector<TypeLibCoClass> coClasses;
  bool operator==(const TypeLibDescription&) const = default;
};

// Registered type libraries live as files in ComponentDataFolder()/typelib,
// one per library and version, each written atomically and naming the
// module it was registered from.
std::string TypeLibPath(const GUID& libid, uint16_t major, uint16_t minor);

// TYPE_E_REGISTRYACCESS when the description cannot be written.
HRESULT RegisterTypeLib(const TypeLibDescription& library, const std::string& modulePath);
// TYPE_E_LIBNOTREGISTERED when that version is not registered,
// TYPE_E_REGISTRYACCESS when it cannot be removed.
HRESULT UnRegisterTypeLib(const GUID& libid, uint16_t major, uint16_t minor);

struct RegisteredTypeLib {
  TypeLibDescription library;
  std::string modulePath;
};
// The registered description; nothing when it is missing or damaged.
std::optional<RegisteredTypeLib> LoadRegTypeLib(const GUID& libid, uint16_t major, uint16_t minor);

}  // namespace varnel
