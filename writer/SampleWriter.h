#pragma once
#include <string>

#include "writer/SampleManifest.h"
#include "writer/SampleOptions.h"

namespace varnel {

// Empty when the options describe a recording that can be written, else a
// one-line reason.
std::string CheckSampleOptions(const SampleOptions& options);

// Writes the recording: a recorder backup set, or a block-stream file. On
// failure returns false with a one-line reason and leaves no file behind.
bool WriteSample(const SampleOptions& options, SampleManifest& manifest, std::string& error);

}  // namespace varnel
