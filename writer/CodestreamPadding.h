#pragma once
#include <cstdint>
#include <vector>

namespace varnel {

// Recorders keep a codestream's length even, so that its end marker lands on
// an even offset of the word-reversed storage. An odd codestream gets a
// one-character comment segment in its main header, before the first tile.
// False when the stream is not a codestream this can walk.
bool MakeCodestreamLengthEven(std::vector<uint8_t>& codestream);

}  // namespace varnel
