#pragma once

#include "backup/EngineState.h"
#include "backup/FileIO.h"
#include "backup/IndexHooks.h"

namespace varnel {

// Makes file i of the set the current one: reopens the engine's reader on it
// (shared as asked) and copies its entry into the engine.
// 0 when i is not in the set or the file cannot be opened.
int OpenCurrentFile(EngineState& engine, FileIO& reader, int index, FileIO::Sharing sharing, IndexHooks& hooks);

// Which file of the set a walk moves to.
enum class FileStep { Next, Previous, First, Last, Current };

// Moves to the file step names and places the reader at its first record, or
// at its last record for Previous (a backward walk goes on past the start of
// a file from there). 0 when there is no such file (First and Last: when it
// is the current one already) or it cannot be opened.
int SwitchFile(EngineState& engine, FileIO& reader, IndexHooks& hooks, FileStep step);

// Where a seek to a fraction (0..1) of the set's data goes: the file that
// holds it is made the current one, and the offset returned lies at the
// fraction's distance into that file's data from its first record, no further
// than its last record, down to a whole block.
uint32_t SeekTargetOfFraction(EngineState& engine, FileIO& reader, double fraction, IndexHooks& hooks);
// The same in a block-stream file: a fraction of its length.
uint32_t BlockStreamSeekTargetOfFraction(const EngineState& engine, double fraction);

}  // namespace varnel
