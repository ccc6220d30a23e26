// varnel-jpeg-loop: the bare TurboJPEG peer of compare.sh. Decodes every
// JPEG file of a folder once, into top-down BGRX as the display stores them,
// shared out over a number of threads, and prints the pictures, the seconds
// and the processor seconds of the decoding alone (the files are read first).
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

namespace {

// User and system time summed over all threads of the process, so the difference between two calls
// around the pool includes the work of each worker.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: varnel-jpeg-loop DIR THREADS\n", stderr);
    return 2;
  }
  // atoi gives 0 for text that is not a number, which the range check then refuses.
  const int threads = std::atoi(argv[2]);
  if (threads < 1 || threads > 256) {
    std::fputs("varnel-jpeg-loop: THREADS must lie between 1 and 256\n", stderr);
    return 2;
  }
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception. The extension must match in case, so .JPG files are passed over.
  for (const auto& entry : std::filesystem::directory_iterator(argv[1], error))
    if (entry.path().extension() == ".jpg") paths.push_back(entry.path());
  if (error || paths.empty()) {
    std::fprintf(stderr, "varnel-jpeg-loop: no .jpg files in %s\n", argv[1]);
    return 1;
  }
  // Directory order is unspecified; sorting hands the files out in the same order each run.
  std::sort(paths.begin(), paths.end());
  std::vector<std::vector<unsigned char>> files;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::atomic<size_t> next{0};
  std::atomic<size_t> failed{0};
  const double cpuBefore = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // A TurboJPEG handle must not be used by two threads at once, so each worker has its own,
      // along with its own pixel buffer.
      tjhandle handle = tjInitDecompress();
      std::vector<unsigned char> pixels;
      // fetch_add gives each index to one worker only. With 3 files and 2 threads, 0, 1 and 2 are
      // each decoded once, and the workers stop on 3 and 4. A worker that skips a bad file claims
      // its next index here too.
      for (size_t i; (i = next.fetch_add(1)) < files.size();) {
        const auto& f = files[i];
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        if (tjDecompressHeader3(handle, f.data(), static_cast<unsigned long>(f.size()), &width, &height, &subsampling,
                                &colourspace) != 0) {
          failed.fetch_add(1);
          continue;
        }
        // Four bytes a pixel: 704 x 480 needs 1,351,680. The cast comes first so that the product
        // is computed in size_t, and the vector keeps its capacity between pictures.
        pixels.resize(static_cast<size_t>(width) * height * 4);
        // Pitch 0 means rows packed without padding, which is the size reserved above.
        if (tjDecompress2(handle, f.data(), static_cast<unsigned long>(f.size()), pixels.data(), width, 0, height,
                          TJPF_BGRX, 0) != 0)
          failed.fetch_add(1);
      }
      tjDestroy(handle);
    });
  }
  for (auto& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The first number counts the failed files as well.
  std::printf("pictures %zu failed %zu seconds %.4f processor %.4f\n", files.size(), failed.load(), seconds,
              ProcessorSeconds() - cpuBefore);
  // Some failures still exit with 0 and show only in the printed line; 1 means that no file
  // decoded.
  return failed.load() == files.size() ? 1 : 0;
}
