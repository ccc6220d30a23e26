/*
 * Checks the hash against known digests, both for text fed in pieces of different sizes and for a
 * file on disk. The same digest is expected however the input is cut up, which tests the buffering
 * between calls as well as the hash itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "backup/Sha256.h"
#include "backup/tests/Fixtures.h"

namespace varnel {
namespace {

// The piece size must not be 0, or the loop would not advance. Empty text makes no Update call at
// all, so Finish is then tested on a fresh hash.
std::string HashOf(const std::string& text, size_t piece) {
  Sha256 hash;
  for (size_t at = 0; at < text.size(); at += piece) hash.Update(text.data() + at, std::min(piece, text.size() - at));
  return ToHex(hash.Finish());
}

TEST(Sha256, KnownDigestsInAnyPieces) {
  const std::pair<std::string, const char*> cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [text, digest] : cases)
    for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{1000}, text.size() + 1})
      EXPECT_EQ(HashOf(text, piece), digest) << text.size() << " in pieces of " << piece;
}

TEST(Sha256, OfAFile) {
  test::ScratchDir folder;
  test::FixtureFile(folder.Path("abc"), 3).Put(0, "abc", 3);
  EXPECT_EQ(Sha256OfFile(folder.Path("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_FALSE(Sha256OfFile(folder.Path("missing")));
}

}  // namespace
}  // namespace varnel
