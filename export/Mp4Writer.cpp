/*
 * Turns pictures of 32-bit pixels with millisecond times into H.264 in an MP4 file. Open only
 * takes the file over; the encoder, muxer and scaler are built by the first WriteFrame, because
 * the size is not known before. Each picture is then converted to YUV 4:2:0 and sent to the
 * encoder, and Drain moves the packets that are ready into the muxer. Close flushes the encoder,
 * ends the file, frees the library objects and hands the file on to be named or dropped. A failure
 * on the way sets failed, after which pictures are refused and the clip counts as incomplete.
 */
#include "export/Mp4Writer.h"

#include "export/DescriptorAvio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <map>
#include <optional>

namespace varnel {
namespace {

constexpr AVRational kMillisecond{1, 1000};
// The machine is shared with the player's decode workers.
constexpr int kEncoderThreads = 2;

}  // namespace

struct Mp4Writer::Impl {
  std::optional<PendingFile> file;
  int fd = -1;
  std::string name;
  int crf = kDefaultCrf;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* encoder = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool headerWritten = false;
  bool failed = false;
  int width = 0, height = 0;  // of the pictures given
  uint32_t pictures = 0;
  // -1 stands for no picture yet, so a first picture at 0 ms already counts as later.
  int64_t lastMs = -1;
  int64_t fileEnd = 0;
  // Each picture's time to the next, by its time: the encoder gives its
  // packets none, and a last picture without one is dropped by players.
  std::map<int64_t, int64_t> durations;
  int64_t lastInterval = 1000;

  // A step that fails leaves what was built before it in place; Free, reached through Close, copes
  // with a half-built set. headerWritten is set last, so it is true only when everything
  // WriteFrame uses exists.
  bool Start(int w, int h, const std::string& title, const std::string& comment, const std::string& created) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec || avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr) < 0 || !format) return false;
    io = MakeDescriptorAvio(&fd);
    if (!io) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    encoder = avcodec_alloc_context3(codec);
    if (!encoder) return false;
    // Clearing the lowest bit rounds down: 705 by 577 becomes 704 by 576. The scaler maps the
    // whole source onto that size, so an odd row or column is blended in, not cut off.
    encoder->width = w & ~1;
    encoder->height = h & ~1;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = kMillisecond;
    encoder->thread_count = kEncoderThreads;
    // MP4 keeps the H.264 parameter sets in its header, so the encoder has to be told before
    // avcodec_open2 to put them in its extradata.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", "fast", 0);
    av_opt_set_int(encoder->priv_data, "crf", crf, 0);
    // The library speaks only through the tool's own messages.
    av_opt_set(encoder->priv_data, "x264-params", "log=-1", 0);
    if (avcodec_open2(encoder, codec, nullptr) < 0) return false;
    stream = avformat_new_stream(format, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) return false;
    // Only a request: avformat_write_header may choose another time base, which is why Drain
    // rescales the packets.
    stream->time_base = kMillisecond;
    if (!title.empty()) av_dict_set(&format->metadata, "title", title.c_str(), 0);
    if (!comment.empty()) av_dict_set(&format->metadata, "comment", comment.c_str(), 0);
    if (!created.empty()) av_dict_set(&format->metadata, "creation_time", created.c_str(), 0);
    if (avformat_write_header(format, nullptr) < 0) return false;
    scaler = sws_getContext(w, h, AV_PIX_FMT_BGR0, encoder->width, encoder->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                            nullptr, nullptr, nullptr);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!scaler || !frame || !packet) return false;
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    width = w;
    height = h;
    headerWritten = true;
    return true;
  }

  // Every packet the encoder has ready into the file; false on a write failure.
  bool Drain() {
    for (;;) {
      const int rc = avcodec_receive_packet(encoder, packet);
      // EAGAIN means the encoder wants more pictures first, EOF that it is empty after the flush;
      // neither is a failure.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      const auto known = durations.find(packet->pts);
      // With pictures at 0, 40 and 100 ms, the entries are 0:40 and 40:60, and the last picture,
      // which has no entry, repeats the latest interval of 60. It is set before the rescale, which
      // converts the duration along with the times.
      packet->duration = known != durations.end() ? known->second : lastInterval;
      if (known != durations.end()) durations.erase(known);
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0 || io->error < 0) return false;
    }
  }

  uint64_t Grown() {
    // The muxer may seek back to patch earlier bytes; taking the larger position makes that count
    // as no growth instead of wrapping to a huge unsigned number.
    const int64_t end = std::max(fileEnd, avio_tell(io));
    const uint64_t grown = static_cast<uint64_t>(end - fileEnd);
    fileEnd = end;
    return grown;
  }

  void Free() {
    if (format) {
      // Detached first, so that the custom I/O context is released separately, after the muxer
      // that used it.
      format->pb = nullptr;
      avformat_free_context(format);
      format = nullptr;
    }
    FreeDescriptorAvio(io);
    avcodec_free_context(&encoder);
    sws_freeContext(scaler);
    scaler = nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
    stream = nullptr;
  }
};

void Mp4Writer::QuietLibraryMessages() { av_log_set_level(AV_LOG_ERROR); }

Mp4Writer::Mp4Writer() : impl_(std::make_unique<Impl>()) {}
Mp4Writer::~Mp4Writer() { static_cast<void>(Close()); }  // nobody is left to tell

bool Mp4Writer::Open(PendingFile file, std::string name, int crf) {
  // A refused file is still owned by the parameter, so it is removed when this returns.
  if (IsOpen() || crf < 0 || crf > 51) return false;
  Impl& s = *impl_;
  s = Impl{};
  s.file.emplace(std::move(file));
  s.fd = s.file->Fd();
  s.name = std::move(name);
  s.crf = crf;
  return true;
}

bool Mp4Writer::IsOpen() const { return impl_->fd >= 0; }

uint64_t Mp4Writer::WriteFrame(const uint8_t* bgrx, int width, int height, int64_t ms, const std::string& title,
                               const std::string& comment, const std::string& creationTime, bool& ok) {
  Impl& s = *impl_;
  ok = false;
  if (s.fd < 0 || s.failed || !bgrx) return 0;
  if (!s.headerWritten) {
    // A side of 1 would round down to 0, so 2 is the least the encoder can be given.
    if (width < 2 || height < 2 || !s.Start(width, height, title, comment, creationTime)) {
      s.failed = true;
      return 0;
    }
  } else if (width != s.width || height != s.height) {
    // Only this picture is refused: failed stays unset, and the clip goes on with the next one of
    // the right size.
    return 0;
  }
  // The encoder may still hold a reference to the last picture's buffer; writing into it unasked
  // would alter a picture not yet encoded.
  if (av_frame_make_writable(s.frame) < 0) {
    s.failed = true;
    return 0;
  }
  const uint8_t* source[1] = {bgrx};
  const int stride[1] = {width * 4};
  sws_scale(s.scaler, source, stride, 0, height, s.frame->data, s.frame->linesize);
  // Times must rise strictly for the encoder: after 100, a picture given as 100 or 90 is stored as
  // 101.
  const int64_t at = ms > s.lastMs ? ms : s.lastMs + 1;
  if (s.lastMs >= 0) {
    s.lastInterval = at - s.lastMs;
    // Entered before the new picture is sent, so that the Drain below finds the previous picture's
    // duration if its packet comes out now.
    s.durations[s.lastMs] = s.lastInterval;
  }
  s.lastMs = at;
  s.frame->pts = at;
  if (avcodec_send_frame(s.encoder, s.frame) < 0 || !s.Drain()) {
    s.failed = true;
    return 0;
  }
  // The first packets go to the disk at once: a folder that cannot take the
  // file shows at the start, not when the clip is completed.
  if (++s.pictures == 1) {
    avio_flush(s.io);
    if (s.io->error < 0) {
      s.failed = true;
      return 0;
    }
  }
  ok = true;
  return s.Grown();
}

Result<std::string> Mp4Writer::Close() {
  Impl& s = *impl_;
  if (s.fd < 0) return Error{ErrorKind::Invalid, "no clip is open"};
  bool complete = !s.failed;
  if (s.headerWritten) {
    // A null frame starts the flush; the packets held back for reordering then come out through
    // Drain.
    complete = complete && avcodec_send_frame(s.encoder, nullptr) >= 0 && s.Drain();
    // Called first in the expression, so the muxer is finished even when the clip has already
    // failed.
    complete = FinishMuxedOutput(s.format, s.io) && complete;
  }
  s.Free();
  Result<std::string> named = PublishWholeClip(complete, s.headerWritten && s.pictures > 0, s.file, s.name);
  // From here IsOpen is false and Open may be called again; the picture count and size stay
  // readable until then.
  s.fd = -1;
  return named;
}

uint32_t Mp4Writer::WrittenPictures() const { return impl_->pictures; }
int Mp4Writer::Width() const { return impl_->width; }
int Mp4Writer::Height() const { return impl_->height; }

}  // namespace varnel
