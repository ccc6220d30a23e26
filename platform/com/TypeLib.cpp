/*
 * Keeps registered type library descriptions on disk, one file per library id and version, so
 * registering or removing one version leaves the files of the others alone. Registering turns the
 * description into a Registry tree and writes its text form in one atomic step; loading runs the
 * same way backwards, from text to tree to description. ToTree and FromTree must agree on key and
 * value names, since a name changed in one alone is not found by the other. Whatever goes wrong
 * while loading, in path, file, parse or content, ends in the same empty answer.
 */
#include "platform/com/TypeLib.h"
#include "platform/File.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/com/AtomicFile.h"
#include "platform/com/DataFolder.h"
#include "platform/com/Registry.h"

namespace varnel {

namespace {

// A description is a few kilobytes; anything far larger is not one of ours.
constexpr size_t kMaxDescriptionBytes = 1u << 20;

// Serves both the Version value and the file name, so the two spell a version alike: 1 and 0 give
// "1.0".
std::string VersionText(uint16_t major, uint16_t minor) { return std::to_string(major) + "." + std::to_string(minor); }

// Reads a decimal number that must fill the whole text: "12" is 12, while "12x", " 12", "+12" and
// an empty text give nothing. from_chars also reports a value out of range, so "70000" is refused
// as a uint16_t instead of wrapping.
template <typename Number>
std::optional<Number> ReadNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  Number value{};
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// A missing value and a malformed id give the same empty result, so callers need only one test.
std::optional<GUID> ReadGuid(const std::optional<std::string>& text) { return text ? ParseGuid(*text) : std::nullopt; }

// The description as a registry tree, so that one reader of damaged files
// serves both.
Registry ToTree(const TypeLibDescription& lib, const std::string& modulePath) {
  // SetValue makes keys as they are needed, so an empty list leaves no DispInterface, Property or
  // CoClass key behind; CountOf reads that back as zero entries.
  Registry tree;
  tree.SetValue("Library", "Name", lib.name);
  tree.SetValue("Library", "LibId", GuidToString(lib.libid));
  tree.SetValue("Library", "Version", VersionText(lib.majorVersion, lib.minorVersion));
  tree.SetValue("Library", "HelpString", lib.helpString);
  tree.SetValue("Library", "HelpFile", lib.helpFile);
  tree.SetValue("Library", "Flags", std::to_string(lib.flags));
  tree.SetValue("Library", "Module", modulePath);
  for (size_t i = 0; i < lib.dispInterfaces.size(); ++i) {
    const TypeLibDispInterface& d = lib.dispInterfaces[i];
    // The index in the key keeps the list's order and lets two entries share a name. Properties
    // nest below it, as in DispInterface\0\Property\0.
    const std::string key = "DispInterface\\" + std::to_string(i);
    tree.SetValue(key, "Name", d.name);
    tree.SetValue(key, "IID", GuidToString(d.iid));
    tree.SetValue(key, "HelpString", d.helpString);
    for (size_t k = 0; k < d.properties.size(); ++k) {
      const std::string member = key + "\\Property\\" + std::to_string(k);
      tree.SetValue(member, "Name", d.properties[k].name);
      tree.SetValue(member, "Type", d.properties[k].type);
      tree.SetValue(member, "DispId", std::to_string(d.properties[k].dispid));
    }
  }
  for (size_t i = 0; i < lib.coClasses.size(); ++i) {
    const TypeLibCoClass& c = lib.coClasses[i];
    const std::string key = "CoClass\\" + std::to_string(i);
    tree.SetValue(key, "Name", c.name);
    tree.SetValue(key, "CLSID", GuidToString(c.clsid));
    tree.SetValue(key, "HelpString", c.helpString);
    tree.SetValue(key, "Default", c.defaultInterface);
    tree.SetValue(key, "DefaultSource", c.defaultSource);
  }
  return tree;
}

// Entries "0", "1", ... below key, in that order; nothing when one is missing.
std::optional<size_t> CountOf(const Registry& tree, const std::string& key) {
  // Probing by number, not by the order of the names, matters from the eleventh entry on: as text,
  // "10" sorts before "2". With n names found, 0 to n-1 must all exist, so the names 0 and 2 fail
  // at 1, and so do 0 and a stray word.
  std::vector<std::string> names = tree.SubKeys(key);
  for (size_t i = 0; i < names.size(); ++i)
    if (!tree.KeyExists(key + "\\" + std::to_string(i))) return std::nullopt;
  return names.size();
}

// Gives nothing when an id, a number or the version is missing or malformed, or when a list has a
// gap. Names, help texts, property types and the module path are treated more gently: a missing
// one becomes empty text.
std::optional<RegisteredTypeLib> FromTree(const Registry& tree) {
  RegisteredTypeLib out;
  TypeLibDescription& lib = out.library;
  auto text = [&](const std::string& key, const char* name) { return tree.GetValue(key, name).value_or(""); };
  std::optional<GUID> libid = ReadGuid(tree.GetValue("Library", "LibId"));
  std::optional<uint32_t> flags = ReadNumber<uint32_t>(tree.GetValue("Library", "Flags"));
  std::optional<std::string> version = tree.GetValue("Library", "Version");
  if (!libid || !flags || !version) return std::nullopt;
  // Splits at the first dot, "1.0" into "1" and "0". For "1.2.3" the minor part is "2.3", which
  // ReadNumber refuses.
  size_t dot = version->find('.');
  if (dot == std::string::npos) return std::nullopt;
  std::optional<uint16_t> major = ReadNumber<uint16_t>(version->substr(0, dot));
  std::optional<uint16_t> minor = ReadNumber<uint16_t>(version->substr(dot + 1));
  if (!major || !minor) return std::nullopt;
  lib.name = text("Library", "Name");
  lib.libid = *libid;
  lib.majorVersion = *major;
  lib.minorVersion = *minor;
  lib.helpString = text("Library", "HelpString");
  lib.helpFile = text("Library", "HelpFile");
  lib.flags = *flags;
  out.modulePath = text("Library", "Module");

  std::optional<size_t> interfaces = CountOf(tree, "DispInterface");
  std::optional<size_t> classes = CountOf(tree, "CoClass");
  if (!interfaces || !classes) return std::nullopt;
  for (size_t i = 0; i < *interfaces; ++i) {
    const std::string key = "DispInterface\\" + std::to_string(i);
    std::optional<IID> iid = ReadGuid(tree.GetValue(key, "IID"));
    std::optional<size_t> members = CountOf(tree, key + "\\Property");
    if (!iid || !members) return std::nullopt;
    TypeLibDispInterface d{text(key, "Name"), *iid, text(key, "HelpString"), {}};
    for (size_t k = 0; k < *members; ++k) {
      const std::string member = key + "\\Property\\" + std::to_string(k);
      // DISPID is signed, so a negative id such as "-1" is read too.
      std::optional<DISPID> dispid = ReadNumber<DISPID>(tree.GetValue(member, "DispId"));
      if (!dispid) return std::nullopt;
      d.properties.push_back({text(member, "Name"), text(member, "Type"), *dispid});
    }
    lib.dispInterfaces.push_back(std::move(d));
  }
  for (size_t i = 0; i < *classes; ++i) {
    const std::string key = "CoClass\\" + std::to_string(i);
    std::optional<CLSID> clsid = ReadGuid(tree.GetValue(key, "CLSID"));
    if (!clsid) return std::nullopt;
    lib.coClasses.push_back(
        {text(key, "Name"), *clsid, text(key, "HelpString"), text(key, "Default"), text(key, "DefaultSource")});
  }
  return out;
}

}  // namespace

// Empty when there is no data folder, which callers must test before using the path. Otherwise the
// name joins the braced id and the version, as in "{...}_1.0".
std::string TypeLibPath(const GUID& libid, uint16_t major, uint16_t minor) {
  std::string folder = ComponentDataFolder();
  if (folder.empty()) return {};
  return folder + "/typelib/" + GuidToString(libid) + "_" + VersionText(major, minor);
}

// Registering the same id and version again replaces the earlier description along with its module
// path.
HRESULT RegisterTypeLib(const TypeLibDescription& library, const std::string& modulePath) {
  std::string path = TypeLibPath(library.libid, library.majorVersion, library.minorVersion);
  if (path.empty() || !WriteFileAtomically(path, ToTree(library, modulePath).Serialize())) return TYPE_E_REGISTRYACCESS;
  return S_OK;
}

HRESULT UnRegisterTypeLib(const GUID& libid, uint16_t major, uint16_t minor) {
  std::string path = TypeLibPath(libid, major, minor);
  if (path.empty()) return TYPE_E_REGISTRYACCESS;
  if (::unlink(path.c_str()) == 0) return S_OK;
  // ENOENT means the file is not there, ENOTDIR that something above it is not a folder; either
  // way that version has no file. With other errors, such as a lack of permission, the file may
  // still exist.
  return errno == ENOENT || errno == ENOTDIR ? TYPE_E_LIBNOTREGISTERED : TYPE_E_REGISTRYACCESS;
}

std::optional<RegisteredTypeLib> LoadRegTypeLib(const GUID& libid, uint16_t major, uint16_t minor) {
  std::string path = TypeLibPath(libid, major, minor);
  if (path.empty()) return std::nullopt;
  Result<std::string> text = ReadWholeFile(path, kMaxDescriptionBytes);
  if (!text) return std::nullopt;
  Result<Registry> tree = Registry::Parse(*text);
  if (!tree) return std::nullopt;
  std::optional<RegisteredTypeLib> lib = FromTree(*tree);
  // The content must confirm the file name: a description of version 2.0 stored under the name for
  // 1.0 is refused, so the caller gets the library it asked for or nothing.
  if (!lib || lib->library.libid != libid || lib->library.majorVersion != major || lib->library.minorVersion != minor)
    return std::nullopt;
  return lib;
}

}  // namespace varnel
