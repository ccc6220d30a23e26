#pragma once
#include <string>

#include "backup/FileIO.h"
#include "backup/IndexHooks.h"
#include "playback/PlaybackState.h"

namespace varnel {

// The engine's reader put on a recording just indexed into state, at its first
// record: the set's first file read directly without sharing, or a
// block-stream file in mapped mode. The reader's old mapping ends first.
// Callers stop the engine's threads before.
bool OpenSetForPlaying(PlaybackState& state, FileIO& reader, IndexHooks& hooks);
void OpenBlockStreamForPlaying(PlaybackState& state, FileIO& reader, const std::string& path);

}  // namespace varnel
