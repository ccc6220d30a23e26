/*
 * Opens the new recording, publishes its size, seeks to currentFirst and stores the place as both
 * current record and loaded position.
 */
#include "playback/ReaderOpening.h"

#include "backup/SetNavigation.h"
#include "playback/ReaderMoves.h"

namespace varnel {

bool OpenSetForPlaying(PlaybackState& state, FileIO& reader, IndexHooks& hooks) {
  reader.EndMapping();
  reader.Close();
  // The old file is already closed here, so a failure cannot fall back to it.
  if (!OpenCurrentFile(state, reader, 0, FileIO::Sharing::Exclusive, hooks)) return false;
  state.fileSize.store(reader.GetSize());
  SeekToOffset(reader, state.currentFirst);
  state.curRecord.store(reader.GetPosition());
  state.loadedPosition.store(reader.GetPosition());
  return true;
}

void OpenBlockStreamForPlaying(PlaybackState& state, FileIO& reader, const std::string& path) {
  reader.EndMapping();
  reader.OpenMapped(path);
  state.fileSize.store(reader.GetSize());
  SeekToOffset(reader, state.currentFirst);
  // Taken from currentFirst itself, whereas the set's opening stores the position the reader
  // reports.
  state.curRecord.store(state.currentFirst);
  state.loadedPosition.store(state.currentFirst);
}

}  // namespace varnel
