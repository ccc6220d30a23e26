#pragma once
#include <optional>
#include <string>

#include "app/ToolInput.h"
#include "backup/GoToTime.h"
#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

// Where --at takes a command: the slider fraction of the first picture at or
// after the time, and how many pictures of the selected cameras a forward
// walk from where the seek lands meets before it (0 unless the picture lies
// where the slider cannot reach).
struct AtTarget {
  int status = 0;  // 0, or the exit status once one line on standard error said why
  double fraction = 0;
  long picturesBefore = 0;
  RecTime time{};  // of the picture found
};
// The time is looked for in the input's own index: the path is not read
// again. A block stream is walked by the engine's own block stepping, showing
// the channel singleCamera (0..3) alone or, with -1, every channel, as the
// command will; its target is then reached by the seek alone.
AtTarget ResolveAt(const char* command, const ToolInput& input, const std::string& text, ChannelMask cameras,
                   int singleCamera = -1);

// A time given without its date (export's --from and --to) on the day of
// path's recording that has it, as --at does; unchanged when it has a date or
// the recording cannot be indexed (the command's opening then says why).
void OnRecordingDayOf(const std::string& path, std::optional<RecTime>& time);

}  // namespace varnel
