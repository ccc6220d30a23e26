/*
 * Lets a muxer write through a plain descriptor: the context hands the descriptor's address to the
 * two callbacks, which do the writing and seeking. FinishMuxedOutput needs the context alive, so
 * it comes before FreeDescriptorAvio. PublishWholeClip then decides whether the file gets its
 * name.
 */
#include "export/DescriptorAvio.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <unistd.h>

#include <cerrno>

namespace varnel {
namespace {

constexpr int kIoBufferBytes = 64 * 1024;

// FFmpeg 5 passes a non-const buffer; it is only read.
int WritePacket(void* opaque, uint8_t* buf, int size) {
  const int fd = *static_cast<int*>(opaque);
  // write may take fewer bytes than asked: if 40000 of 65536 go out, the next call sends the other
  // 25536.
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
    // A size query must not move the file position, or the next write would land at the end.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return end;
  }
  // AVSEEK_FORCE is FFmpeg's own flag; lseek would reject it.
  const off_t to = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return to < 0 ? AVERROR(errno) : to;
}

}  // namespace

AVIOContext* MakeDescriptorAvio(int* fd) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (!buffer) return nullptr;
  AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, 1, fd, nullptr, WritePacket, SeekFile);
  if (!io) {
    av_free(buffer);
    return nullptr;
  }
  io->seekable = AVIO_SEEKABLE_NORMAL;
  return io;
}

void FreeDescriptorAvio(AVIOContext*& io) {
  if (!io) return;
  // avio_context_free leaves the buffer alone, and FFmpeg may have replaced the one first
  // allocated.
  av_freep(&io->buffer);
  avio_context_free(&io);
}

bool FinishMuxedOutput(AVFormatContext* format, AVIOContext* io) {
  const bool trailer = av_write_trailer(format) == 0;
  avio_flush(io);
  return trailer && io->error >= 0;
}

Result<std::string> PublishWholeClip(bool complete, bool anyPicture, std::optional<PendingFile>& file,
                                     const std::string& name) {
  Result<std::string> named = Error{ErrorKind::Invalid, "no picture was written"};
  if (!complete) named = Error{ErrorKind::System, "the clip cannot be completed"};
  else if (anyPicture && file) named = file->Publish(name);
  file.reset();
  return named;
}

}  // namespace varnel
