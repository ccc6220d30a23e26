/*
 * Turns a mode's command-line name into a PlayMode by searching a fixed table in order. Names must
 * match exactly, including case, and a new mode needs only a new row.
 */
#pragma once
#include <string>

#include "playback/PlayMode.h"

namespace varnel {

// The play modes as the tools name them on their command lines.
inline bool ParsePlayModeName(const std::string& name, PlayMode& mode) {
  static const struct {
    const char* name;
    PlayMode mode;
  } kModes[] = {{"play", PlayMode::Play},
                {"reverse", PlayMode::ReversePlay},
                {"fast-forward", PlayMode::FastForward},
                {"rewind", PlayMode::Rewind},
                {"first", PlayMode::FirstPosition},
                {"last", PlayMode::LastPosition},
                {"step-forward", PlayMode::StepForward},
                {"step-backward", PlayMode::StepBackward}};
  for (const auto& entry : kModes)
    if (name == entry.name) {
      mode = entry.mode;
      return true;
    }
  // mode keeps its former value when the name is unknown.
  return false;
}

}  // namespace varnel
