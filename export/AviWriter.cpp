#include "export/AviWriter.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstring>

namespace varnel {
namespace {

constexpr int kIoBufferBytes = 64 * 1024;

// The muxer writes through our descriptor, so the very file created with
// O_EXCL is the one filled: no second open by name.
// FFmpeg 5 passes a non-const buffer; it is only read.
int WritePacket(void* opaque, uint8_t* buf, int size) {
  const int fd = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buf + done, static_cast<size_t>(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return AVERROR(errno);
    }
    done += static_cast<int>(n);
  }
  return size;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  if (whence & AVSEEK_SIZE) {
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return end;
  }
  const off_t to = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return to < 0 ? AVERROR(errno) : to;
}

}  // namespace

struct AviWriter::Impl {
  std::optional<PendingFile> file;
  int fd = -1;
  std::string name;
  std::string path;
  int rate = 0;
  std::string title;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVStream* stream = nullptr;
  bool headerWritten = false;
  bool failed = false;
  int width = 0, height = 0;
  uint32_t frames = 0;
  int64_t fileEnd = 0;  // the furthest byte written so far: the file's size

  bool WriteHeader(int w, int h, const std::string& comment) {
    if (avformat_alloc_output_context2(&format, nullptr, "avi", nullptr) < 0 || !format) return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, kIoBufferBytes, 1, &fd, nullptr, WritePacket, SeekFile);
    if (!io) {
      av_free(buffer);
      return false;
    }
    io->seekable = AVIO_SEEKABLE_NORMAL;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    stream = avformat_new_stream(format, nullptr);
    if (!stream) return false;
    AVCodecParameters* p = stream->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_MJPEG;
    p->width = w;
    p->height = h;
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
      format->pb = nullptr;
      avformat_free_context(format);
      format = nullptr;
    }
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    stream = nullptr;
  }
};

AviWriter::AviWriter() : impl_(std::make_unique<Impl>()) {}
AviWriter::~AviWriter() { Close(); }

bool AviWriter::Open(PendingFile file, std::string name, int framesPerSecond, const std::string& title) {
  if (IsOpen() || framesPerSecond < 1 || framesPerSecond > 1000) return false;
  Impl& s = *impl_;
  s = Impl{};
  s.file.emplace(std::move(file));
  s.fd = s.file->Fd();
  s.name = std::move(name);
  s.rate = framesPerSecond;
  s.title = title;
  return true;
}

bool AviWriter::IsOpen() const { return impl_->fd >= 0; }

uint64_t AviWriter::WriteFrame(const uint8_t* jpeg, size_t bytes, int width, int height,
                               const std::string& comment) {
  Impl& s = *impl_;
  if (s.fd < 0 || s.failed || !jpeg || bytes == 0 || bytes > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return 0;
  if (!s.headerWritten) {
    if (width <= 0 || height <= 0 || !s.WriteHeader(width, height, comment)) {
      s.failed = true;
      return 0;
    }
  } else if (width != s.width || height != s.height) {
    return 0;
  }
  AVPacket* packet = av_packet_alloc();
  if (!packet || av_new_packet(packet, static_cast<int>(bytes)) < 0) {
    av_packet_free(&packet);
    return 0;
  }
  std::memcpy(packet->data, jpeg, bytes);
  packet->stream_index = 0;
  packet->pts = packet->dts = av_rescale_q(s.frames, AVRational{1, s.rate}, s.stream->time_base);
  packet->duration = av_rescale_q(1, AVRational{1, s.rate}, s.stream->time_base);
  packet->flags |= AV_PKT_FLAG_KEY;
  const int rc = av_write_frame(s.format, packet);
  av_packet_free(&packet);
  if (rc < 0 || s.io->error < 0) {
    s.failed = true;
    return 0;
  }
  // The first picture goes to the disk at once: a folder that cannot take the
  // file (a full disk) shows at the start, not when the clip is completed.
  if (++s.frames == 1) {
    avio_flush(s.io);
    if (s.io->error < 0) {
      s.failed = true;
      return 0;
    }
  }
  const int64_t end = std::max(s.fileEnd, avio_tell(s.io));
  const uint64_t grown = static_cast<uint64_t>(end - s.fileEnd);
  s.fileEnd = end;
  return grown;
}

bool AviWriter::Close() {
  Impl& s = *impl_;
  if (s.fd < 0) return true;
  bool complete = true;
  if (s.headerWritten) {
    complete = av_write_trailer(s.format) == 0;
    avio_flush(s.io);
    complete = complete && s.io->error >= 0;
  }
  s.Free();
  // Only a whole clip of at least one picture gets a name; anything else goes with its descriptor.
  if (s.headerWritten && complete && s.frames > 0) {
    s.path = s.file->Publish(s.name).ValueOr("");
    complete = !s.path.empty();
  }
  s.file.reset();
  s.fd = -1;
  return complete;
}

int AviWriter::Width() const { return impl_->width; }
int AviWriter::Height() const { return impl_->height; }
uint32_t AviWriter::Frames() const { return impl_->frames; }
const std::string& AviWriter::Path() const { return impl_->path; }

}  // namespace varnel
