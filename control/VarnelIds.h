#pragma once
#include "platform/com/Guid.h"

namespace varnel {

// The identifiers of the control module. Containers and pages name the
// control by CLSID_VarnelCtrl, so none of these may ever change.

// {29D7995E-0E07-4502-9B29-4D6141C777A3}
inline constexpr CLSID CLSID_VarnelCtrl{0x29D7995E, 0x0E07, 0x4502, {0x9B, 0x29, 0x4D, 0x61, 0x41, 0xC7, 0x77, 0xA3}};
// {C570F746-A12F-43C2-A550-6B30069219DD}
inline constexpr CLSID CLSID_VarnelPropPage{
    0xC570F746, 0xA12F, 0x43C2, {0xA5, 0x50, 0x6B, 0x30, 0x06, 0x92, 0x19, 0xDD}};
// {9E31D1A6-B1A6-472F-AAC5-B7C28EAF71B2}
inline constexpr GUID LIBID_VARNELLib{0x9E31D1A6, 0xB1A6, 0x472F, {0xAA, 0xC5, 0xB7, 0xC2, 0x8E, 0xAF, 0x71, 0xB2}};
// {E8E3536F-E168-432E-9D4B-B6FCFCB65BE2}
inline constexpr IID DIID__DVarnel{0xE8E3536F, 0xE168, 0x432E, {0x9D, 0x4B, 0xB6, 0xFC, 0xFC, 0xB6, 0x5B, 0xE2}};
// {18F132BB-18F3-429B-82D2-7717A12241C0}
inline constexpr IID DIID__DVarnelEvents{0x18F132BB, 0x18F3, 0x429B, {0x82, 0xD2, 0x77, 0x17, 0xA1, 0x22, 0x41, 0xC0}};

inline constexpr uint16_t kVarnelTypeLibMajor = 1;
inline constexpr uint16_t kVarnelTypeLibMinor = 0;

inline constexpr const char* kVarnelCtrlProgId = "VARNEL.VarnelCtrl.1";
inline constexpr const char* kVarnelPropPageProgId = "VARNEL.VarnelPropPage.1";

// The control's dispatch id of sAutoPlay.
inline constexpr int32_t kDispIdAutoPlay = 1;

// The ambient properties a container of the control answers on its client
// site's IDispatch: the person's choices for every control it holds.
inline constexpr int32_t kDispIdAmbientSkinFolder = 0x5641;
inline constexpr int32_t kDispIdAmbientDriveTable = 0x5642;
inline constexpr int32_t kDispIdAmbientDecodeWorkers = 0x5643;

}  // namespace varnel
