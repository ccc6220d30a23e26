#pragma once
#include <cstddef>
#include <span>

namespace varnel {

// A file of the default skin, compiled into the program.
struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  size_t size;
};

// The files of skin/default (made at build time by EmbedFiles.cmake).
std::span<const EmbeddedFile> DefaultSkinFiles();

}  // namespace varnel
