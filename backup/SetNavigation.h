#pragma once

#include "backup/EngineState.h"
#include "backup/FileIO.h"
#include "backup/IndexHooks.h"

namespace varnel {

// Makes file i of the set the current one: reopens the engine's reader on it
// (shared as asked) and copies its entry into the engine.
// 0 when i is not in the set or the file cannot be opened.
int OpenCurrentFile(EngineState& engine, FileIO& reader, int index, FileIO::Sharing sharing, IndexHooks& hooks);

// Moves to the next, previous, first or last file of the set as the play mode
// asks (any other mode reopens the current file) and places the reader at the
// file's first record, or at its last record when playing backwards.
// 0 when there is no such file or it cannot be opened.
int SwitchFile(EngineState& engine, FileIO& reader, IndexHooks& hooks);
// The same for a walk that goes on past an end of the current file, whatever
// the mode has become meanwhile: the file after it, or before it when
// backward (the reader then at its last record).
int SwitchToAdjacentFile(EngineState& engine, FileIO& reader, IndexHooks& hooks, bool backward);

// Requests a seek to a fraction (0..1) of the set's data: to the file that
// holds it, at its distance into that file's data from its first record, no
// further than its last record.
void SeekToFraction(EngineState& engine, FileIO& reader, double fraction, IndexHooks& hooks);
// Requests a seek to a fraction of a block-stream file's length.
void SeekToFractionBlockStream(EngineState& engine, double fraction);

}  // namespace varnel
