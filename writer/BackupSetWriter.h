#pragma once
#include <string>

#include "writer/OutputFile.h"
#include "writer/SampleManifest.h"
#include "writer/SampleOptions.h"

namespace varnel {

// Writes a recorder backup set (the chosen ".ajp" file and its parts) as the
// options describe and fills the manifest. Options are taken as checked.
Result<void> WriteBackupSet(const SampleOptions& options, SampleManifest& manifest, WrittenFiles& written);

}  // namespace varnel
