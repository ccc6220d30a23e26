/*
 * Writes an input's parts as a backup set, runs each file through classification and both scans,
 * then opens the set as a whole. The seek and slider steps work on the state that opening and
 * timing filled in, so they run only when both succeed.
 */
#include <string>

#include "backup/BackupClassifier.h"
#include "backup/BackupFileScan.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/SetNavigation.h"
#include "backup/SliderPosition.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {

int FuzzIndex(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::string folder = ScratchFolder();
  const std::string chosen = folder + "INDEX.ajp";
  // Control byte 4, bit i: part i written as it is instead of behind the
  // leading area and before whole units of zeros.
  for (size_t i = 0; i < kMaxParts; ++i) {
    const std::string name = i == 0 ? chosen : folder + "INDEX.AJ" + std::to_string(i - 1);
    if (i >= input.parts.size()) {
      std::remove(name.c_str());
      continue;
    }
    const auto& part = input.parts[i];
    // A byte 4 of 0x05 writes parts 0 and 2 raw, and parts 1 and 3 wrapped.
    const bool raw = (input.control[4] >> i) & 1;
    if (raw) WriteSparseFile(name, part.size(), 0, part);
    else WriteSparseFile(name, RecorderFileSize(part.size(), false), kLeadingArea, part);
    ClassifyBackupFile(name);
    BackupFileInfo info;
    // Each scan gets a throwaway state, so nothing from a single file reaches the one the set is
    // opened with.
    EngineState scratch;
    (void)ScanBackupFile(name, info, scratch);
    EngineState blockStream;
    (void)ScanBlockStreamFile(name, blockStream);
  }
  EngineState engine;
  IndexHooks hooks;
  if (OpenBackupSet(chosen, engine, hooks) && SetRecordingTimes(engine)) {
    FileIO reader;
    // Dividing by 255 reaches both ends: 0 gives 0.0 and 255 gives 1.0.
    const uint32_t target = SeekTargetOfFraction(engine, reader, input.control[3] / 255.0, hooks);
    UpdateLengthBefore(engine);
    RecordSliderPosition(engine, target);
  }
  return 0;
}

}  // namespace varnel::fuzz
