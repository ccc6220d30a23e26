/*
 * Picks the output for a sound: a playable format is tried on the sound server, and a failure
 * there gives a silent output that carries the reason. The time of the last unanswered attempt is
 * shared by the whole process, so later opens skip the server for a while. The no-sound notice
 * goes separately, through a replaceable sink behind a once-only gate.
 */
#include "platform/audio/WaveOut.h"

#include <atomic>
#include <chrono>

#include "platform/DebugPrint.h"
#include "platform/audio/NullWaveOut.h"
#include "platform/audio/PulseWaveOut.h"

namespace varnel {

bool IsPlayableFormat(const WAVEFORMATEX& f) {
  if (f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec == 0 || f.nAvgBytesPerSec == 0) return false;
  if (f.wFormatTag == WAVE_FORMAT_MULAW) return f.wBitsPerSample == 8;
  if (f.wFormatTag == WAVE_FORMAT_PCM) return f.wBitsPerSample == 8 || f.wBitsPerSample == 16;
  return false;
}

namespace {

void DebugOutputSink(const std::string& reason) { DebugPrint("no sound (%s)\n", reason.c_str()); }

std::atomic<NoSoundSink>& Sink() {
  static std::atomic<NoSoundSink> sink{&DebugOutputSink};
  return sink;
}

}  // namespace

void SetNoSoundSink(NoSoundSink sink) { Sink().store(sink ? sink : &DebugOutputSink); }

void ReportNoSound(const std::string& reason) {
  static std::atomic<bool> said{false};
  // exchange answers false to one caller even when several threads report together.
  if (said.exchange(true)) return;
  Sink().load()(reason);
}

std::unique_ptr<WaveOutDevice> OpenWaveOut(const WAVEFORMATEX& format) {
  using Clock = std::chrono::steady_clock;
  // The player opens four outputs in a row: after a server that did not
  // answer, the next ones go silent at once instead of waiting again.
  static constexpr auto kUnansweredFor = std::chrono::seconds(5);
  static std::atomic<Clock::rep> unansweredAt{0};
  if (!IsPlayableFormat(format)) return nullptr;
  const Clock::rep last = unansweredAt.load();
  // Zero means no timeout yet. A timeout at 100 s keeps opens silent until 105 s; other failures
  // leave the time alone, so the next open tries the server.
  if (last != 0 && Clock::now().time_since_epoch().count() - last < Clock::duration(kUnansweredFor).count())
    return std::make_unique<NullWaveOut>(format, "the sound server did not answer");
  Result<std::unique_ptr<PulseWaveOut>> device = PulseWaveOut::Open(format);
  if (device) return std::move(*device);
  if (device.Failure().kind == ErrorKind::TimedOut) unansweredAt.store(Clock::now().time_since_epoch().count());
  return std::make_unique<NullWaveOut>(format, device.Failure().text);
}

}  // namespace varnel
