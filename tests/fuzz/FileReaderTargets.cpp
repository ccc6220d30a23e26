// The readers of the small files the program takes from the user's disc:
// export records, the component registry and skin tables.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/ExportRecord.h"
#include "platform/com/Registry.h"
#include "skin/DefaultSkinFiles.h"
#include "skin/SkinLoader.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {

// The record is read and every file it names hashed again, as verify does.
int FuzzExportRecord(const uint8_t* data, size_t size) {
  // Beside a record in no folder: only what it names by absolute path is looked at.
  (void)VerifyExportRecord(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent/record.json");
  return 0;
}

// The registry file as the component model loads it; what it accepts is
// written back and read again unchanged.
int FuzzRegistry(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "registry";
  WriteSparseFile(path, size, 0, {data, size});
  const Result<Registry> registry = RegistryFile(path).Load();
  if (!registry) return 0;
  const Result<Registry> again = Registry::Parse(registry->Serialize());
  if (!again || !(*again == *registry)) std::abort();
  for (const std::string& key : registry->SubKeys("")) (void)registry->GetValue(key);
  return 0;
}

// A skin folder: the default skin's pictures, the input's first part as its
// table, and its second, when there is one, as a picture "fuzz.png".
int FuzzSkinTable(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::string folder = ScratchFolder() + "skin/";
  static const bool written = [&folder] {
    std::filesystem::create_directories(folder);
    for (const EmbeddedFile& file : DefaultSkinFiles())
      WriteSparseFile(folder + file.name, file.size, 0, {file.data, file.size});
    return true;
  }();
  (void)written;
  WriteSparseFile(folder + SkinLoader::kTableFile, input.parts[0].size(), 0, input.parts[0]);
  if (input.parts.size() > 1) WriteSparseFile(folder + "fuzz.png", input.parts[1].size(), 0, input.parts[1]);
  (void)SkinLoader::LoadFolder(folder);
  return 0;
}

}  // namespace varnel::fuzz
