#include "control/ContainerAmbients.h"

#include <optional>
#include "control/VarnelIds.h"
#include "platform/TextUnits.h"
#include "platform/com/ComPtr.h"

namespace varnel {

namespace {
constexpr int kMostDecodeWorkers = 64;
}

HRESULT AmbientProperties::GetIDsOfNames(const std::u16string_view* names, uint32_t count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;  // reached by id only
  return DISP_E_UNKNOWNNAME;
}

HRESULT AmbientProperties::Invoke(DISPID member, uint16_t flags, const VARIANT*, uint32_t, VARIANT* result) {
  const ViewChoices& choices = choices_;
  if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  if (!result) return E_POINTER;
  auto text = [&](const std::string& value) {
    if (value.empty()) return DISP_E_MEMBERNOTFOUND;
    *result = VARIANT::String(ToUtf16(value));
    return S_OK;
  };
  switch (member) {
    case kDispIdAmbientSkinFolder: return text(choices.skinFolder);
    case kDispIdAmbientDriveTable: return text(choices.driveTable);
    case kDispIdAmbientDecodeWorkers:
      if (choices.decodeWorkers < 0) return DISP_E_MEMBERNOTFOUND;
      *result = VARIANT::Int(choices.decodeWorkers);
      return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

ViewChoices ReadAmbients(IOleClientSite* site) {
  ViewChoices choices;
  if (!site) return choices;
  ComPtr<IDispatch> ambients;
  if (FAILED(site->QueryInterface(IID_IDispatch, ambients.PutVoid())) || !ambients) return choices;
  auto get = [&](DISPID member, VARTYPE kind) -> std::optional<VARIANT> {
    VARIANT value;
    if (FAILED(ambients->Invoke(member, DISPATCH_PROPERTYGET, nullptr, 0, &value)) || value.vt != kind)
      return std::nullopt;
    return value;
  };
  if (auto skin = get(kDispIdAmbientSkinFolder, VT_BSTR)) choices.skinFolder = ToUtf8(skin->bstrVal);
  if (auto table = get(kDispIdAmbientDriveTable, VT_BSTR)) choices.driveTable = ToUtf8(table->bstrVal);
  if (auto workers = get(kDispIdAmbientDecodeWorkers, VT_I4);
      workers && workers->lVal >= 0 && workers->lVal <= kMostDecodeWorkers)
    choices.decodeWorkers = workers->lVal;
  return choices;
}

ViewChoices Overlay(ViewChoices below, const ViewChoices& above) {
  if (!above.skinFolder.empty()) below.skinFolder = above.skinFolder;
  if (!above.driveTable.empty()) below.driveTable = above.driveTable;
  if (above.decodeWorkers >= 0) below.decodeWorkers = above.decodeWorkers;
  return below;
}

}  // namespace varnel
