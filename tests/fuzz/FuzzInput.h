#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnel::fuzz {

// The control bytes at the front of an input; missing bytes read as zero.
inline constexpr size_t kControlBytes = 8;
// Between the parts of a set in one input.
inline constexpr char kPartSeparator[] = "\n--AJ--\n";
inline constexpr size_t kPartSeparatorBytes = sizeof kPartSeparator - 1;
inline constexpr size_t kMaxParts = 4;

struct FuzzInput {
  uint8_t control[kControlBytes] = {};
  std::vector<std::span<const uint8_t>> parts;  // at least one, possibly empty
};

FuzzInput SplitInput(const uint8_t* data, size_t size);
std::vector<uint8_t> JoinInput(const uint8_t (&control)[kControlBytes], const std::vector<std::vector<uint8_t>>& parts);

// A folder of this process that the targets write their files into, made once.
const std::string& ScratchFolder();
// Writes a file of fileSize bytes (zero where nothing is written): data at offset.
bool WriteSparseFile(const std::string& path, uint64_t fileSize, uint64_t offset, std::span<const uint8_t> data);

// A recorder backup around a body of records: the 64 KB leading area, the
// body, then zeros up to whole 640 KB units with one unit more, so that the
// backward search starts past the body. With cut, the file ends with the body.
inline constexpr uint32_t kLeadingArea = 65'536;
uint64_t RecorderFileSize(size_t bodyBytes, bool cut);
// The input's parts as the set base (NAME.ajp) and its parts NAME.AJ0...,
// each a recorder backup around its body (control byte 4 bit 1: cut); parts
// the input does not have are removed. The bytes written in all.
uint64_t WriteRecorderSet(const FuzzInput& input, const std::string& base);

}  // namespace varnel::fuzz
