#pragma once
#include <cstdint>
#include <string>

#include "platform/com/Persist.h"

namespace varnel {

// What the control keeps through its container's property bag or stream:
// the exchange version, the base properties (the extent, in 0.01 mm) and
// sAutoPlay. A load changes nothing unless it reads the whole record.
struct ControlProperties {
  int32_t extentX = 0;
  int32_t extentY = 0;
  std::u16string sAutoPlay;
  bool operator==(const ControlProperties&) const = default;
};

// Exchange version 1.0: major in the high word.
inline constexpr uint32_t kPropertyExchangeVersion = 0x00010000;
// A property text longer than this is refused: no page needs more, and a
// damaged length must not make the control allocate without bound.
inline constexpr uint32_t kMaxPropertyTextUnits = 32768;

HRESULT SaveProperties(const ControlProperties& properties, IPropertyBag* bag);
// Missing names keep their values (sAutoPlay has no default); a value of the
// wrong kind fails the load.
HRESULT LoadProperties(ControlProperties& properties, IPropertyBag* bag);
HRESULT SaveProperties(const ControlProperties& properties, IStream* stream);
// E_FAIL for a short stream, another major version or an oversized text.
HRESULT LoadProperties(ControlProperties& properties, IStream* stream);
uint64_t StreamBytes(const ControlProperties& properties);

}  // namespace varnel
