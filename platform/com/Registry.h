#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/com/FileLock.h"

namespace varnel {

// A tree of keys with named string values, as the platform's class registry
// keeps it. Key paths are separated by backslashes and, like value names,
// compared without regard to ASCII case; they keep the case they were made
// with. The empty name is the key's default value. Values are UTF-8.
// One thread at a time.
class Registry {
 public:
  // Makes the key and its missing parents.
  void CreateKey(std::string_view key);
  // Makes the key when missing and sets the value.
  void SetValue(std::string_view key, std::string_view name, std::string_view value);
  std::optional<std::string> GetValue(std::string_view key, std::string_view name = {}) const;
  bool KeyExists(std::string_view key) const;
  // Removes the key with its values and every key below it; false when it
  // did not exist.
  bool DeleteTree(std::string_view key);
  // Names of the keys directly below key, in order.
  std::vector<std::string> SubKeys(std::string_view key) const;
  bool Empty() const { return keys_.empty(); }

  // The file form, and back. Parse refuses any text it cannot read whole (a
  // damaged registry is not silently replaced by a smaller one), saying where
  // and what: "line 3: neither a key nor a value".
  std::string Serialize() const;
  static Result<Registry> Parse(std::string_view text);

  bool operator==(const Registry& other) const;

 private:
  struct Key {
    std::string path;                                                   // as made
    std::map<std::string, std::pair<std::string, std::string>> values;  // folded name -> (name, value)
  };
  static std::string Fold(std::string_view text);
  std::map<std::string, Key> keys_;  // by folded path
};

// The registry file: load, change, save, with other processes shut out for
// the whole update (an advisory lock on "<path>.lock") and the file replaced
// atomically. change returns false to leave the file as it was.
// A missing file is an empty registry; one that cannot be read or parsed
// fails the update without touching it.
class RegistryFile {
 public:
  explicit RegistryFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  template <typename Change>
  bool Update(Change&& change) {
    FileLock locked(path_ + ".lock");
    if (!locked.Held()) return false;
    Result<Registry> registry = Load();
    if (!registry) return false;
    if (!change(*registry)) return false;
    return Save(*registry);
  }
  // The registry, or why not in words ("damaged: line 3: ...", "cannot be
  // opened: REASON", "too large for a registry").
  Result<Registry> Load() const;
  bool Save(const Registry& registry) const;
  // Load's error text; empty when it loads.
  std::string Problem() const;

 private:
  std::string path_;
};

// The registry of the user's component model, in ComponentDataFolder().
std::string DefaultRegistryPath();

}  // namespace varnel
