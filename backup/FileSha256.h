#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace varnel {

// The SHA-256 of a whole file in lower-case hexadecimal, read through a
// descriptor of its own (OpenSSL's digest, which uses the processor's SHA
// instructions where it has them). Nothing when the file cannot be read or
// stop was set. progress is told the bytes read so far after each piece.
// Any thread.
std::optional<std::string> FileSha256(const std::string& path, const std::atomic<bool>* stop = nullptr,
                                      const std::function<void(uint64_t bytesDone)>& progress = {});

}  // namespace varnel
