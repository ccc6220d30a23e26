/*
 * Plays queued blocks through PulseAudio's asynchronous API. Connect starts the main loop and
 * waits for the context, then for the stream; after that both Queue and the server's write
 * requests end in Feed, which copies samples from the front block and marks it done once all are
 * taken. The stream, the queue and the count of dropped bytes are shared under the main-loop lock,
 * while callbacks wake a waiting thread through a mutex and condition of their own. Fail empties
 * the queue once, and later blocks go to a silent pacer.
 */
#include "platform/audio/PulseWaveOut.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "platform/audio/WaveOut.h"

namespace varnel {
namespace {

constexpr auto kConnectTimeout = std::chrono::milliseconds(2000);
// What was played still leaves the server after the last block is done: at
// most the stream's latency, so the wait is short unless the server is gone.
constexpr auto kDrainTimeout = std::chrono::milliseconds(1500);
// How far ahead of the sound the server takes samples: enough that a busy
// machine does not starve it between two requests (at 100 ms, a machine
// loaded far beyond its cores let the sound break up). The pictures wait for
// the sound, so the delay costs nothing but the lead of the pictures.
constexpr pa_usec_t kLatency = 250 * PA_USEC_PER_MSEC;

// Whatever is neither mu-law nor 8 bits wide is passed on as 16-bit, so IsPlayableFormat has to
// refuse other widths first.
bool SampleSpecOf(const WAVEFORMATEX& f, pa_sample_spec& spec) {
  if (!IsPlayableFormat(f)) return false;
  if (f.wFormatTag == WAVE_FORMAT_MULAW) spec.format = PA_SAMPLE_ULAW;
  else spec.format = f.wBitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  spec.rate = f.nSamplesPerSec;
  spec.channels = static_cast<uint8_t>(f.nChannels);
  return pa_sample_spec_valid(&spec) != 0;
}

bool IsFinal(int state) {
  return state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}
bool IsFinalStream(int state) {
  return state == PA_STREAM_READY || state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

// The main-loop lock for a scope.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

}  // namespace

PulseWaveOut::PulseWaveOut(const WAVEFORMATEX& format) : WaveOutDevice(format) {}

PulseWaveOut::~PulseWaveOut() {
  Close();
  // Returns at once when Finish has already freed the loop.
  Teardown();
}

Result<std::unique_ptr<PulseWaveOut>> PulseWaveOut::Open(const WAVEFORMATEX& format) {
  std::unique_ptr<PulseWaveOut> device(new PulseWaveOut(format));
  // On failure the device is destroyed here, and Teardown frees whatever part Connect had built.
  if (Result<void> connected = device->Connect(); !connected) return connected.Failure();
  return device;
}

// The context must exist, and once the loop runs its lock must be held.
std::string PulseWaveOut::LastError() const { return pa_strerror(pa_context_errno(context_)); }

// The flags are atomics set outside this mutex. Taking it for a moment keeps the wake-up from
// falling between a waiter's look at its predicate and its sleep, where it would be lost.
void PulseWaveOut::Notify() {
  { std::lock_guard lock(eventMutex_); }
  eventChanged_.notify_all();
}

Result<void> PulseWaveOut::Connect() {
  const auto refused = [](std::string why) { return Error{ErrorKind::Unavailable, std::move(why)}; };
  const auto late = [](std::string why) { return Error{ErrorKind::TimedOut, std::move(why)}; };
  pa_sample_spec spec{};
  if (!SampleSpecOf(Format(), spec)) return refused("a sample format the sound server does not take");
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return refused("no PulseAudio main loop");
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Varnel");
  if (!context_) return refused("no PulseAudio context");
  // Set before connecting, so that no change of state is missed. Until the loop is started no
  // other thread touches the context, and no lock is needed.
  pa_context_set_state_callback(context_, OnContextState, this);
  // A player must not start a server of its own.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return refused("PulseAudio: " + LastError());
  if (pa_threaded_mainloop_start(loop_) < 0) return refused("the PulseAudio main loop did not start");
  // Waited for without the main-loop lock, which the loop's thread needs to run the callback that
  // ends the wait.
  if (!Await([this] { return IsFinal(contextState_.load()); }, kConnectTimeout))
    return late("the sound server did not answer");
  {
    LoopLock lock(loop_);
    if (contextState_.load() != PA_CONTEXT_READY) return refused("PulseAudio: " + LastError());
    stream_ = pa_stream_new(context_, "Recorder sound", &spec, nullptr);
    if (!stream_) return refused("PulseAudio: " + LastError());
    pa_stream_set_state_callback(stream_, OnStreamState, this);
    pa_stream_set_write_callback(stream_, OnWritable, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    // At 8000 Hz, mono, 16 bits, 250 ms are 4000 bytes. The fields set to -1 are left to the
    // server.
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kLatency, &spec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    // The timing updates tell when each sample is heard, for the pictures to wait for it.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
      return refused("PulseAudio: " + LastError());
  }
  if (!Await([this] { return IsFinalStream(streamState_.load()); }, kConnectTimeout))
    return late("the sound server did not open the stream");
  LoopLock lock(loop_);
  if (streamState_.load() != PA_STREAM_READY) return refused("PulseAudio: " + LastError());
  // From here on Fail reports the loss of sound; an earlier failure is only returned to the caller
  // of Open.
  opened_ = true;
  return {};
}

void PulseWaveOut::Teardown() {
  if (!loop_) return;
  {
    LoopLock lock(loop_);
    if (stream_) {
      // The callbacks go first: disconnecting changes the states, which would otherwise reach Fail
      // during an orderly end.
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    if (context_) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
  }
  // Stopping waits for the loop's thread, which may need the lock to finish, so the lock is
  // released before this.
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

void PulseWaveOut::OnContextState(pa_context* context, void* self) {
  auto* out = static_cast<PulseWaveOut*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  out->contextState_.store(state);
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) out->Fail("the sound server went away");
  out->Notify();
}

void PulseWaveOut::OnStreamState(pa_stream* stream, void* self) {
  auto* out = static_cast<PulseWaveOut*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  out->streamState_.store(state);
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) out->Fail("the sound stream failed");
  out->Notify();
}

void PulseWaveOut::OnWritable(pa_stream*, size_t, void* self) { static_cast<PulseWaveOut*>(self)->Feed(); }

void PulseWaveOut::OnDrained(pa_stream*, int, void* self) {
  auto* out = static_cast<PulseWaveOut*>(self);
  out->drained_.store(true);
  out->Notify();
}

// Gives the server as much as it has room for. With room for 3000 bytes and two blocks of 2000
// waiting, the first is taken whole and marked done; the second gives 1000 and stays in front
// until the next request.
void PulseWaveOut::Feed() {
  if (failed_.load() || !stream_) return;
  size_t room = pa_stream_writable_size(stream_);
  if (room == static_cast<size_t>(-1)) return;
  while (!queue_.empty()) {
    Pending& p = queue_.front();
    // May be 0: an empty block is then marked done without a write, and a full server ends the
    // loop at the test of taken below.
    const size_t chunk = std::min<size_t>(room, p.header->dwBufferLength - p.taken);
    // The server copies the samples: once a block is done it never reads the buffer again.
    if (chunk > 0 && pa_stream_write(stream_, p.header->lpData + p.taken, chunk, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
      // Fail empties the queue, so p is gone after this call.
      Fail("PulseAudio: " + LastError());
      return;
    }
    p.taken += static_cast<uint32_t>(chunk);
    room -= chunk;
    if (p.taken < p.header->dwBufferLength) return;
    // Kept apart because p ends with the pop; the block leaves the queue before its owner hears
    // that it is done.
    WAVEHDR* done = p.header;
    queue_.pop_front();
    MarkDone(*done);
  }
}

uint64_t PulseWaveOut::HeardBytes() const {
  // Once failed, the silent pacer keeps the time block by block.
  if (failed_.load() || !loop_) return DoneBytes();
  LoopLock lock(loop_);
  // Looked at again, since the output may have failed while this thread waited for the lock.
  if (failed_.load() || !stream_) return DoneBytes();
  pa_usec_t played = 0;
  // No timing yet: nothing is heard before the server's first report.
  if (pa_stream_get_time(stream_, &played) < 0) return droppedBeforeServer_;
  const pa_sample_spec* spec = pa_stream_get_sample_spec(stream_);
  return droppedBeforeServer_ + (spec ? pa_usec_to_bytes(played, spec) : 0);
}

void PulseWaveOut::DropQueue() {
  std::deque<Pending> dropped;
  dropped.swap(queue_);
  for (Pending& p : dropped) {
    // Only the part the server never got counts: a block of 2000 bytes with 1500 taken adds 500.
    droppedBeforeServer_ += p.header->dwBufferLength - p.taken;
    MarkDone(*p.header);
  }
}

void PulseWaveOut::Fail(const std::string& reason) {
  // The first failure alone drops the queue and is reported. Called with the main-loop lock held,
  // as the queue needs it.
  if (failed_.exchange(true)) return;
  DropQueue();
  if (opened_) ReportNoSound(reason);
}

void PulseWaveOut::Queue(WAVEHDR& header) {
  if (!failed_.load()) {
    LoopLock lock(loop_);
    // The second look is needed because a failure between the two would leave the block in a queue
    // that nothing feeds any more. As failed_ is never cleared, later blocks all go to the pacer.
    if (!failed_.load()) {
      queue_.push_back({&header, 0});
      written_ = true;
      Feed();
      return;
    }
  }
  if (!silence_)
    silence_ = std::make_unique<SilentPacer>([this](uint32_t bytes) { return Duration(bytes); },
                                             [this](WAVEHDR& h) { MarkDone(h); });
  silence_->Queue(header);
}

void PulseWaveOut::Drop() {
  {
    LoopLock lock(loop_);
    DropQueue();
    if (written_ && !failed_.load() && stream_) {
      // The samples the server holds go too: a reset is silent at once.
      if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(op);
      // Nothing is left to play out, so Finish skips the drain unless another block is queued.
      written_ = false;
    }
  }
  if (silence_) silence_->Drop();
}

// Failing the output marks its queued blocks done, so none is left waiting for a silent server.
void PulseWaveOut::GiveUp() {
  LoopLock lock(loop_);
  Fail("the sound server stopped answering");
}

// Lets the server play what it holds, for kDrainTimeout at the most, before the connection is
// freed.
void PulseWaveOut::Finish() {
  if (loop_ && !failed_.load()) {
    pa_operation* op = nullptr;
    {
      LoopLock lock(loop_);
      if (written_ && stream_) {
        // Cleared before the drain is asked for, so that its answer cannot be overwritten.
        drained_.store(false);
        op = pa_stream_drain(stream_, OnDrained, this);
      }
    }
    if (op) {
      Await([this] { return drained_.load() || failed_.load(); }, kDrainTimeout);
      LoopLock lock(loop_);
      // A drain still running after the wait is cancelled, so that OnDrained is not called later.
      if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
      pa_operation_unref(op);
    }
  }
  Teardown();
}

}  // namespace varnel
