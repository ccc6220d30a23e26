#pragma once
#include <memory>
#include <string>

#include "platform/audio/WaveOutDevice.h"

namespace varnel {

// The wave mapper: an output on the sound server's default sink or, when no
// server answers, a silent output that keeps time (said once through the
// no-sound sink, when the first sound is written to it). nullptr only for a format that no output plays.
// Any thread; opening waits at most a few seconds for the server, and not
// again within 5 s of a server that did not answer.
std::unique_ptr<WaveOutDevice> OpenWaveOut(const WAVEFORMATEX& format);

bool IsPlayableFormat(const WAVEFORMATEX& format);

// Where the process's one notice that it has no sound goes, with the reason
// in words. The program gives it before the first output opens and decides
// how to say it; without one the notice goes to the debug output.
using NoSoundSink = void (*)(const std::string& reason);
void SetNoSoundSink(NoSoundSink sink);

// Passes the notice on; only the first call of the process does.
void ReportNoSound(const std::string& reason);

}  // namespace varnel
