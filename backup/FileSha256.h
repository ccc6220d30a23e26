#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Result.h"

namespace varnel {

// The SHA-256 of a whole file in lower-case hexadecimal, read through a
// descriptor of its own (OpenSSL's digest, which uses the processor's SHA
// instructions where it has them). The error is File::Open's or the system's
// reason for a failed read, or Stopped when stop was set. progress is told the
// bytes read so far after each piece. Any thread.
Result<std::string> FileSha256(const std::string& path, const std::atomic<bool>* stop = nullptr,
                               const std::function<void(uint64_t bytesDone)>& progress = {});

}  // namespace varnel
