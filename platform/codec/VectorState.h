#pragma once

namespace varnel {

// Marks the upper halves of the wide vector registers clean on processors
// that have them (a no-op elsewhere).
//
// Why the decoders need it: code that uses 256- or 512-bit registers and
// returns without clearing them leaves the thread in a state where every
// older 128-bit vector instruction pays a merge with the upper halves. The
// decoding libraries are built with such instructions; run in that state,
// a JPEG 2000 picture took half as long again to decode. Threads inherit the
// state from the thread that made them, so a decoding thread started after
// the window layer drew something is affected too. Call it before each
// decode: it costs a cycle.
void ClearUpperVectorState();

}  // namespace varnel
