#pragma once
#include <memory>
#include <string>

#include "platform/audio/WaveOutDevice.h"

namespace varnel {

// The wave mapper: an output on the sound server's default sink or, when no
// server answers, a silent output that keeps time (said once on standard
// error, when the first sound is written to it). nullptr only for a format that no output plays.
// Any thread; opening waits at most a few seconds for the server, and not
// again within 5 s of a server that did not answer.
std::unique_ptr<WaveOutDevice> OpenWaveOut(const WAVEFORMATEX& format);

bool IsPlayableFormat(const WAVEFORMATEX& format);

// The one line on standard error that the player has no sound; only the
// first call of the process prints.
void ReportNoSound(const std::string& reason);

}  // namespace varnel
