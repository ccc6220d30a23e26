#pragma once
#include <atomic>
#include <string>

#include "backup/EngineState.h"
#include "backup/IndexHooks.h"
#include "platform/Result.h"
#include "platform/StopFlag.h"

namespace varnel {

// Builds the set from the chosen file and the parts ".AJ0", ".AJ1", ... found
// in its folder, in that order; a part missing from the sequence ends it.
// The parts are those with the chosen file's name (letter case aside); a
// folder without any lends its parts of other names, except those of the
// other recordings (".ajp") beside it. A part chosen itself is followed by
// the parts after it. A part that cannot be opened (a folder among them) or
// indexed still advances the sequence. The table holds ten files: once it is
// full no further part is indexed. Every file of the chosen file's name that
// is not in the set, and every part that failed, is noted with why in the
// set's leftOut.
// Then resets the audio controls and opens the audio outputs the first file's
// kind calls for. An error only when the chosen file itself is not usable
// (ScanBackupFile's), or when stop (any thread) was set before the set was
// complete (Stopped).
Result<void> OpenBackupSet(const std::string& path, EngineState& engine, IndexHooks& hooks, const StopFlag& stop = {});
// The recording runs from the first file's start to the last file's end;
// also totalLength. 0 when the set is empty.
int SetRecordingTimes(EngineState& engine);
void UpdateLengthBefore(EngineState& engine);

}  // namespace varnel
