// varnel-decode-loop: the bare library peers of compare.sh. Decodes every
// picture file of a folder once, shared out over a number of threads, and
// prints the pictures, the seconds and the processor seconds of the decoding
// alone (the files are read first): .jpg with TurboJPEG into top-down BGRX
// as the display stores them, .j2k with OpenJPEG into its own planes (no
// conversion: the library alone).
#include <openjpeg.h>
#include <sys/resource.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/J2KMemoryStream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each decoding thread's own library state.
class JpegLoop {
 public:
  JpegLoop() : handle_(tjInitDecompress()) {}
  ~JpegLoop() { tjDestroy(handle_); }
  // A copy would destroy the same handle a second time.
  JpegLoop(const JpegLoop&) = delete;
  JpegLoop& operator=(const JpegLoop&) = delete;
  // Reads the header first, because the buffer must fit the picture: 720 x 288 needs 720 * 288 * 4
  // = 829440 bytes. The buffer stays with the object, so pictures of equal size reuse its memory.
  // False means that the header or the picture could not be decoded.
  bool Decode(const Bytes& f) {
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto n = static_cast<unsigned long>(f.size());
    if (tjDecompressHeader3(handle_, f.data(), n, &width, &height, &subsampling, &colourspace) != 0) return false;
    pixels_.resize(static_cast<size_t>(width) * height * 4);
    // Pitch 0 means rows without padding, width * 4 bytes each, which matches the size computed
    // above.
    return tjDecompress2(handle_, f.data(), n, pixels_.data(), width, 0, height, TJPF_BGRX, 0) == 0;
  }

 private:
  tjhandle handle_;
  Bytes pixels_;
};

class J2KLoop {
 public:
  bool Decode(const Bytes& f) {
    // A fresh codec a picture: OpenJPEG cannot restart one.
    varnel::OpjCodec codec(opj_create_decompress(OPJ_CODEC_J2K));
    if (!codec) return false;
    varnel::SilenceJ2KCodec(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return false;
    // Declared before the stream that reads from it, so that it is destroyed after it.
    varnel::J2KMemorySource memory{f.data(), f.size(), 0};
    varnel::OpjStream stream = varnel::OpenJ2KReadStream(memory);
    opj_image_t* raw = nullptr;
    if (!stream || !opj_read_header(stream.get(), codec.get(), &raw)) return false;
    varnel::OpjImage image(raw);
    // A picture counts as decoded only if the closing step succeeds too; that step is skipped when
    // the decoding fails.
    return opj_decode(codec.get(), stream.get(), image.get()) && opj_end_decompress(codec.get(), stream.get());
  }
};

// Run by each thread with a Loop of its own, so no library state is shared. fetch_add hands every
// index to one thread only, and a faster thread simply takes more files. Each thread ends on its
// first index past the end: with 10 files and 4 threads, next finishes at 14.
template <class Loop>
void DecodeAll(const std::vector<Bytes>& files, std::atomic<size_t>& next, std::atomic<size_t>& failed) {
  Loop loop;
  for (size_t i; (i = next.fetch_add(1)) < files.size();)
    if (!loop.Decode(files[i])) failed.fetch_add(1);
}

// User and system time of the whole process, summed over its threads, so a difference can exceed
// the wall clock time.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "jpg" && std::string(argv[1]) != "j2k")) {
    std::fputs("usage: varnel-decode-loop jpg|j2k DIR THREADS\n", stderr);
    return 2;
  }
  const std::string extension = std::string(".") + argv[1];
  const char* folder = argv[2];
  const int threads = std::atoi(argv[3]);
  // atoi gives 0 for text that is not a number, which this check turns away as well.
  if (threads < 1 || threads > 256) {
    std::fputs("varnel-decode-loop: THREADS must lie between 1 and 256\n", stderr);
    return 2;
  }
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  // A folder that cannot be opened sets error and yields no entries, so the check below handles it
  // together with an empty one. The extension must match exactly, including its case.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == extension) paths.push_back(entry.path());
  if (error || paths.empty()) {
    std::fprintf(stderr, "varnel-decode-loop: no %s files in %s\n", extension.c_str(), folder);
    return 1;
  }
  // Directory order is unspecified; sorting hands out the files in the same order on every run.
  std::sort(paths.begin(), paths.end());
  std::vector<Bytes> files;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::atomic<size_t> next{0};
  std::atomic<size_t> failed{0};
  // Both clocks start after the reading and before the threads, so starting the threads and
  // setting up their decoders is counted.
  const double cpuBefore = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    if (extension == ".jpg") pool.emplace_back([&] { DecodeAll<JpegLoop>(files, next, failed); });
    else pool.emplace_back([&] { DecodeAll<J2KLoop>(files, next, failed); });
  }
  // The threads hold references to files, next and failed, so they must all finish before main
  // reads the counts or returns.
  for (auto& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pictures %zu failed %zu seconds %.4f processor %.4f\n", files.size(), failed.load(), seconds,
              ProcessorSeconds() - cpuBefore);
  // Some failed pictures still give status 0, and the printed count shows them; status 1 means
  // that none could be decoded. The list is not empty here, so 0 failures cannot equal its size.
  return failed.load() == files.size() ? 1 : 0;
}
