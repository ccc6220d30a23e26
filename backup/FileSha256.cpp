/*
 * Hashes a file piece by piece through one OpenSSL digest context and returns the digest as text.
 * Each piece is read at the offset reached so far, so a short read only makes a smaller piece. A
 * stop, a failed read or a failed digest call gives an error, never a partial digest.
 */
#include "backup/FileSha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/File.h"

namespace varnel {

Result<std::string> FileSha256(const std::string& path, const std::atomic<bool>* stop,
                               const std::function<void(uint64_t)>& progress) {
  const Error noDigest{ErrorKind::System, "the digest library failed"};
  auto file = File::Open(path, true, false);
  if (!file) return file.Failure();
  // The deleter frees the context on every return path below.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return noDigest;
  // Large pieces: a backup part is read at the disc's pace, not the call's.
  std::vector<unsigned char> buffer(1 << 20);
  uint64_t done = 0;
  for (;;) {
    // Checked before each read, so a stop waits for one piece at most.
    if (stop && stop->load()) return Error{ErrorKind::Stopped, "stopped"};
    const long got = file->ReadAt(done, buffer.data(), buffer.size());
    if (got < 0) return Error{ErrorKind::System, std::strerror(errno)};
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got)) != 1) return noDigest;
    done += static_cast<uint64_t>(got);
    if (progress) progress(done);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return noDigest;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xA7 becomes "a7".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace varnel
