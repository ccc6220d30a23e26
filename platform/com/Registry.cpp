/*
 * Keeps a tree of keys with named text values in memory and carries it to and from a line-based
 * file. Entries are found by their folded path or name, while the original spelling is stored
 * beside them for listings and for the file. Load reads and parses the whole file and says why it
 * could not; Save writes the whole registry again. Parse gives up at the first line it cannot
 * accept, so a damaged file never yields a partial registry.
 */
#include "platform/com/Registry.h"
#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com/AtomicFile.h"
#include "platform/com/DataFolder.h"

namespace varnel {

namespace {

constexpr std::string_view kHeader = "varnel-registry 1";
// Far beyond any real registry; a bound on what a damaged file can make us read.
constexpr size_t kMaxFileBytes = 64u << 20;

// Makes "\CLSID\" and "CLSID" the same key. Backslashes inside the path are left alone, and the
// result is a view into the caller's text.
std::string_view Trimmed(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return key;
}

// "A\B\C" gives "A\B"; a top-level key gives an empty view, which ends the loop in CreateKey.
std::string_view ParentOf(std::string_view key) {
  size_t slash = key.rfind('\\');
  return slash == std::string_view::npos ? std::string_view{} : key.substr(0, slash);
}

// Tabs separate fields and newlines end lines in the file, so neither may appear raw in a path,
// name or value. The backslash is doubled so that Unescaped can tell it from the start of an
// escape.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text is refused.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    size_t tab = line.find('\t');
    // Without a tab this takes the rest of the line. Even an empty line gives one field, which is
    // why Parse can look at fields[0] unchecked.
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

// Folds ASCII letters only, whatever the locale. The length in bytes stays the same, and SubKeys
// relies on that to cut the original path at the folded prefix's length.
std::string Registry::Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void Registry::CreateKey(std::string_view key) {
  key = Trimmed(key);
  for (std::string_view k = key; !k.empty(); k = ParentOf(k)) {
    auto [it, made] = keys_.try_emplace(Fold(k));
    // An existing key was made together with its parents, so the climb can stop. Its first
    // spelling is kept.
    if (!made) break;
    it->second.path = std::string(k);
  }
}

void Registry::SetValue(std::string_view key, std::string_view name, std::string_view value) {
  // Must come first: it records the path and makes the parents, which operator[] below would not
  // do.
  CreateKey(key);
  Key& k = keys_[Fold(Trimmed(key))];
  // A value set again takes the new spelling of its name as well as the new text.
  k.values[Fold(name)] = {std::string(name), std::string(value)};
}

std::optional<std::string> Registry::GetValue(std::string_view key, std::string_view name) const {
  auto it = keys_.find(Fold(Trimmed(key)));
  if (it == keys_.end()) return std::nullopt;
  auto value = it->second.values.find(Fold(name));
  if (value == it->second.values.end()) return std::nullopt;
  return value->second.second;
}

bool Registry::KeyExists(std::string_view key) const { return keys_.contains(Fold(Trimmed(key))); }

bool Registry::DeleteTree(std::string_view key) {
  const std::string folded = Fold(Trimmed(key));
  // An empty path names the root, which cannot be deleted.
  if (folded.empty()) return false;
  auto it = keys_.find(folded);
  if (it == keys_.end()) return false;
  // With the backslash, deleting "a\b" does not take a sibling such as "a\bc" for a key below it.
  const std::string below = folded + '\\';
  it = keys_.erase(it);
  while (it != keys_.end() && it->first.starts_with(below)) it = keys_.erase(it);
  return true;
}

std::vector<std::string> Registry::SubKeys(std::string_view key) const {
  std::string prefix = Fold(Trimmed(key));
  // For the root the prefix stays empty, so the top-level keys are listed.
  if (!prefix.empty()) prefix += '\\';
  std::vector<std::string> names;
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix); ++it) {
    std::string_view rest = std::string_view(it->second.path).substr(prefix.size());
    // Only direct children count: under "CLSID" the prefix has 6 characters, so "CLSID\X" gives
    // "X", while "CLSID\X\Y" leaves "X\Y" and is passed over.
    if (rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

std::string Registry::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [folded, key] : keys_) {
    // Each key line comes before its values, because Parse gives a value to the last key it read.
    out += "K\t" + Escaped(key.path) + '\n';
    for (const auto& [foldedName, value] : key.values)
      out += "V\t" + Escaped(value.first) + '\t' + Escaped(value.second) + '\n';
  }
  return out;
}

Result<Registry> Registry::Parse(std::string_view text) {
  Registry registry;
  int line = 1;
  // Captures line by reference, so the message names the line reached when it is called.
  const auto refuse = [&](const char* what) -> Error {
    return {ErrorKind::Malformed, "line " + std::to_string(line) + ": " + what};
  };
  size_t end = text.find('\n');
  if (end == std::string_view::npos || text.substr(0, end) != kHeader) return refuse("not the registry's first line");
  text.remove_prefix(end + 1);
  Key* current = nullptr;
  for (++line; !text.empty(); ++line) {
    end = text.find('\n');
    // A last line without its end is what a torn write would leave.
    if (end == std::string_view::npos) return refuse("cut short (no line end)");
    std::vector<std::string_view> fields = SplitTabs(text.substr(0, end));
    text.remove_prefix(end + 1);
    if (fields[0] == "K" && fields.size() == 2) {
      std::optional<std::string> path = Unescaped(fields[1]);
      // An empty step ("A\\B") would come back as a key that ends with a
      // backslash, which this reader refuses: the file saved next could not be read.
      if (!path || Trimmed(*path) != *path || path->empty() || path->find("\\\\") != std::string::npos)
        return refuse("a key without a usable path");
      registry.CreateKey(*path);
      // A key that appears twice continues the earlier one, and for a repeated value name the
      // later line wins.
      current = &registry.keys_[Fold(*path)];
    } else if (fields[0] == "V" && fields.size() == 3 && current) {
      std::optional<std::string> name = Unescaped(fields[1]);
      std::optional<std::string> value = Unescaped(fields[2]);
      if (!name || !value) return refuse("a value that cannot be read");
      current->values[Fold(*name)] = {*name, *value};
    } else {
      return refuse(current || fields[0] != "V" ? "neither a key nor a value" : "a value before any key");
    }
  }
  return registry;
}

// Compares the spelling too: two registries whose keys differ only in case are not equal.
bool Registry::operator==(const Registry& other) const { return Serialize() == other.Serialize(); }

Result<Registry> RegistryFile::Load() const {
  // A file that does not exist yet counts as an empty registry. Any other trouble, such as a
  // folder that may not be searched, is left for the read below to report.
  if (::access(path_.c_str(), F_OK) != 0 && errno == ENOENT) return Registry{};
  Result<std::string> text = ReadWholeFile(path_, kMaxFileBytes);
  if (!text) {
    const Error& error = text.Failure();
    switch (error.kind) {
      case ErrorKind::TooLarge: return Error{error.kind, "too large for a registry"};
      case ErrorKind::System:
      case ErrorKind::NotRegularFile:
      case ErrorKind::PathTooLong: return error.Prefixed("cannot be opened: ");
      default: return error.Prefixed("cannot be read: ");
    }
  }
  Result<Registry> registry = Registry::Parse(*text);
  if (!registry) return registry.Failure().Prefixed("damaged: ");
  return registry;
}

// Empty when the registry loads, which includes a missing file. Each call reads and parses the
// file again.
std::string RegistryFile::Problem() const {
  const Result<Registry> registry = Load();
  return registry ? std::string() : registry.Failure().text;
}

bool RegistryFile::Save(const Registry& registry) const { return WriteFileAtomically(path_, registry.Serialize()); }

std::string DefaultRegistryPath() {
  std::string folder = ComponentDataFolder();
  // An empty path tells the caller that there is no data folder; CoCreateInstance then fails.
  return folder.empty() ? std::string{} : folder + "/registry";
}

}  // namespace varnel
