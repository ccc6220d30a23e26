/*
 * Reads the values for one run from a property bag and ties the paths among them to the page's
 * folder. LoadControlStart comes first and fills the texts as given; ResolveOnPage then checks
 * those texts and replaces them with absolute paths. The number of decode workers is not touched
 * by either.
 */
#include "control/ControlStart.h"

#include <algorithm>
#include <filesystem>

#include "control/ControlProperties.h"
#include "platform/TextUnits.h"

namespace varnel {

namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kFileName = u"sFile";
constexpr std::u16string_view kPlayName = u"nPlay";
constexpr std::u16string_view kSkinName = u"sSkin";
constexpr std::u16string_view kDriveTableName = u"sDriveTable";

// Missing: S_FALSE, nothing changes.
HRESULT ReadText(IPropertyBag* bag, std::u16string_view name, std::string& out) {
  VARIANT value;
  value.vt = VT_BSTR;
  const HRESULT hr = bag->Read(name, &value);
  if (FAILED(hr)) return hr == E_INVALIDARG ? S_FALSE : hr;
  if (value.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  // The bound counts UTF-16 units, before the conversion to UTF-8.
  if (value.bstrVal.size() > kMaxPropertyTextUnits) return E_FAIL;
  out = ToUtf8(value.bstrVal);
  return S_OK;
}

// Whether inner is folder or lies below it; both canonical.
bool LiesIn(const fs::path& inner, const fs::path& folder) {
  // Compares whole path components, not characters: /disc/page2 does not lie in /disc/page
  // although the text begins the same. An empty folder would contain everything, so the caller
  // must rule it out first.
  auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
  return end == folder.end();
}

}  // namespace

HRESULT LoadControlStart(ControlStart& start, IPropertyBag* bag) {
  if (!bag) return E_POINTER;
  // Filled in a copy, so that a failure halfway leaves start unchanged.
  ControlStart loaded = start;
  for (auto [name, field] : {std::pair{kFileName, &loaded.file}, std::pair{kSkinName, &loaded.choices.skinFolder},
                             std::pair{kDriveTableName, &loaded.choices.driveTable}})
    if (HRESULT hr = ReadText(bag, name, *field); FAILED(hr)) return hr;
  VARIANT play;
  play.vt = VT_I4;
  if (HRESULT hr = bag->Read(kPlayName, &play); SUCCEEDED(hr)) {
    if (play.vt != VT_I4) return DISP_E_TYPEMISMATCH;
    // Only 1 plays; any other number turns playing off, while a missing value leaves it as it was.
    loaded.play = play.lVal == 1;
  } else if (hr != E_INVALIDARG) {
    return hr;
  }
  start = std::move(loaded);
  return S_OK;
}

Result<void> ResolveOnPage(ControlStart& start, const std::optional<std::string>& pageFolder) {
  if (!pageFolder) return {};
  std::error_code error;
  // canonical returns an empty path when it fails, so a folder that cannot be resolved is treated
  // below like a page without one.
  const fs::path folder = pageFolder->empty() ? fs::path() : fs::canonical(*pageFolder, error);
  for (auto [name, field] : {std::pair{"sFile", &start.file}, std::pair{"sSkin", &start.choices.skinFolder},
                             std::pair{"sDriveTable", &start.choices.driveTable}}) {
    // Nothing was named; joining an empty text would yield the folder itself.
    if (field->empty()) continue;
    const auto refuse = [&, name = name, field = field](const std::string& why) {
      return Error{ErrorKind::Invalid, "the page's " + std::string(name) + " \"" + *field + "\" " + why};
    };
    if (folder.empty()) return refuse("names a file, and the page has no folder to take it from");
    // An absolute field replaces the folder in this join, and ".." climbs out of it, so the result
    // must still pass LiesIn. With the folder /disc, "skins/a" becomes /disc/skins/a and passes,
    // while "../x" becomes /x and is refused. A file that does not exist is no error here, as only
    // the existing part of the path has to resolve.
    const fs::path named = fs::weakly_canonical(folder / *field, error);
    if (error) return refuse("cannot be resolved: " + error.message());
    if (!LiesIn(named, folder)) return refuse("lies outside the page's folder " + folder.string());
    *field = named.string();
  }
  return {};
}

}  // namespace varnel
