#pragma once
#include <string>

#include "platform/Result.h"

#include "writer/SampleManifest.h"
#include "writer/SampleOptions.h"

namespace varnel {

// Whether the options describe a recording that can be written; if not, an
// Invalid error with a one-line reason naming the option.
Result<void> CheckSampleOptions(const SampleOptions& options);

// The rule a block-stream picture's size keeps, in words: no side beyond the
// largest the player's loaders take, so that no sample is refused when shown.
std::string PictureSizeRule();

// Writes the recording: a recorder backup set, or a block-stream file. On
// failure the error's text is a one-line reason, no file is left behind and
// the manifest is empty.
Result<void> WriteSample(const SampleOptions& options, SampleManifest& manifest);

}  // namespace varnel
