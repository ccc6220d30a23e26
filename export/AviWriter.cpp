/*
 * Muxes ready-made JPEG pictures into an AVI through libavformat, writing to the descriptor of a
 * pending file. Open only stores the settings. The first accepted WriteFrame builds the muxer and
 * writes the header, and that call and later ones, like RepeatLast, pass their bytes through
 * Append, which numbers the pictures and measures the file's growth. Close finishes the muxer,
 * frees it and only then publishes the file. A non-negative fd marks a clip as open; once failed
 * is set, nothing more is appended until the next Open.
 */
#include "export/AviWriter.h"

#include "export/DescriptorAvio.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace varnel {

struct AviWriter::Impl {
  std::optional<PendingFile> file;
  int fd = -1;
  std::string name;
  int rate = 0;
  std::string title;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVStream* stream = nullptr;
  bool headerWritten = false;
  bool failed = false;
  int width = 0, height = 0;
  uint32_t frames = 0;
  int64_t fileEnd = 0;        // the furthest byte written so far: the file's size
  std::vector<uint8_t> last;  // the last picture, for RepeatLast

  // One packet of jpeg at the next frame: the bytes the file grew by, 0 on failure.
  uint64_t Append(const uint8_t* jpeg, size_t bytes) {
    AVPacket* packet = av_packet_alloc();
    // Running out of memory here leaves failed unset: nothing has reached the muxer, so a later
    // picture can still be written.
    if (!packet || av_new_packet(packet, static_cast<int>(bytes)) < 0) {
      av_packet_free(&packet);
      return 0;
    }
    std::memcpy(packet->data, jpeg, bytes);
    packet->stream_index = 0;
    // frames is the count before this picture, so the first gets time 0. Rescaling is needed
    // because avformat_write_header may replace the time base asked for; if 1/25 is kept at 25 a
    // second, the fourth picture has pts 3.
    packet->pts = packet->dts = av_rescale_q(frames, AVRational{1, rate}, stream->time_base);
    packet->duration = av_rescale_q(1, AVRational{1, rate}, stream->time_base);
    packet->flags |= AV_PKT_FLAG_KEY;
    // av_write_frame does not take over the packet, so it is freed here on success and failure
    // alike. A failed write of buffered data may show only in io->error, hence both tests.
    const int rc = av_write_frame(format, packet);
    av_packet_free(&packet);
    if (rc < 0 || io->error < 0) {
      failed = true;
      return 0;
    }
    // The first picture goes to the disk at once: a folder that cannot take the
    // file (a full disk) shows at the start, not when the clip is completed.
    if (++frames == 1) {
      avio_flush(io);
      if (io->error < 0) {
        failed = true;
        return 0;
      }
    }
    // The muxer may seek back to patch earlier fields, so the end never moves backwards; a
    // negative difference would wrap to a huge unsigned count. If the position is 9000 after the
    // first picture and 13000 after the second, the calls return 9000, header included, and 4000.
    const int64_t end = std::max(fileEnd, avio_tell(io));
    const uint64_t grown = static_cast<uint64_t>(end - fileEnd);
    fileEnd = end;
    return grown;
  }

  bool WriteHeader(int w, int h, const std::string& comment) {
    if (avformat_alloc_output_context2(&format, nullptr, "avi", nullptr) < 0 || !format) return false;
    io = MakeDescriptorAvio(&fd);
    if (!io) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    stream = avformat_new_stream(format, nullptr);
    if (!stream) return false;
    AVCodecParameters* p = stream->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_MJPEG;
    p->width = w;
    p->height = h;
    // Declared for the stream, not read from the JPEG bytes: callers supply 4:2:0 pictures, as
    // CaptureLibrary does with S420.
    p->format = AV_PIX_FMT_YUVJ420P;
    stream->time_base = AVRational{1, rate};
    stream->avg_frame_rate = AVRational{rate, 1};
    stream->r_frame_rate = AVRational{rate, 1};
    if (!title.empty()) av_dict_set(&format->metadata, "title", title.c_str(), 0);
    if (!comment.empty()) av_dict_set(&format->metadata, "comment", comment.c_str(), 0);
    if (avformat_write_header(format, nullptr) < 0) return false;
    width = w;
    height = h;
    headerWritten = true;
    return true;
  }

  void Free() {
    if (format) {
      // The I/O context is detached first because it belongs to this struct and is released
      // separately below. The stream belongs to the format context and goes with it.
      format->pb = nullptr;
      avformat_free_context(format);
      format = nullptr;
    }
    FreeDescriptorAvio(io);
    stream = nullptr;
  }
};

AviWriter::AviWriter() : impl_(std::make_unique<Impl>()) {}
AviWriter::~AviWriter() { static_cast<void>(Close()); }  // nobody is left to tell

bool AviWriter::Open(PendingFile file, std::string name, int framesPerSecond, const std::string& title) {
  if (IsOpen() || framesPerSecond < 1 || framesPerSecond > 1000) return false;
  Impl& s = *impl_;
  // Clears the counts, size and failed flag of the previous clip. Close leaves them in place, so
  // Width, Height and Frames still answer for a closed clip until this point.
  s = Impl{};
  s.file.emplace(std::move(file));
  s.fd = s.file->Fd();
  s.name = std::move(name);
  s.rate = framesPerSecond;
  s.title = title;
  return true;
}

bool AviWriter::IsOpen() const { return impl_->fd >= 0; }

uint64_t AviWriter::WriteFrame(const uint8_t* jpeg, size_t bytes, int width, int height, const std::string& comment) {
  Impl& s = *impl_;
  // libavformat takes packet sizes as int and adds padding behind the data, so the limit keeps the
  // sum within range.
  if (s.fd < 0 || s.failed || !jpeg || bytes == 0 || bytes > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return 0;
  if (!s.headerWritten) {
    if (width <= 0 || height <= 0 || !s.WriteHeader(width, height, comment)) {
      // A header that could not be written is not tried again: the half-built muxer stays until
      // Close frees it.
      s.failed = true;
      return 0;
    }
  } else if (width != s.width || height != s.height) {
    // A picture of another size is refused without setting failed, so the clip goes on with the
    // next one that matches.
    return 0;
  }
  const uint64_t grown = s.Append(jpeg, bytes);
  if (grown) s.last.assign(jpeg, jpeg + bytes);
  return grown;
}

uint64_t AviWriter::RepeatLast(uint32_t count) {
  Impl& s = *impl_;
  if (s.fd < 0 || s.failed || s.last.empty()) return 0;
  uint64_t grown = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t one = s.Append(s.last.data(), s.last.size());
    if (!one) return 0;
    grown += one;
  }
  return grown;
}

Result<std::string> AviWriter::Close() {
  Impl& s = *impl_;
  if (s.fd < 0) return Error{ErrorKind::Invalid, "no clip is open"};
  // Without a header there is no muxer output to finish; the missing pictures are then reported to
  // PublishWholeClip by its second argument.
  const bool complete = !s.headerWritten || FinishMuxedOutput(s.format, s.io);
  s.Free();
  Result<std::string> named = PublishWholeClip(complete, s.headerWritten && s.frames > 0, s.file, s.name);
  s.fd = -1;
  return named;
}

int AviWriter::Width() const { return impl_->width; }
int AviWriter::Height() const { return impl_->height; }
uint32_t AviWriter::Frames() const { return impl_->frames; }

}  // namespace varnel
