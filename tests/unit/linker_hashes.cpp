// The two name hashes of the linker: public chains and merged MAP label chains.
#include <gtest/gtest.h>

#include "linker.h"
#include "mapfile.h"

namespace {

TEST(LinkerHashes, MapHashMultipliesTheLowBitsOfThreeCharacters) {
    const struct {
        const char* name;
        unsigned chain;
    } cases[] = {
        {"MAIN", 117}, {"abc", 6}, {"ABC", 6}, {"ZZZ", 1192}, {"ZZZZZZ", 1192}, {"A", 1}, {"", 1}, {"@AB", 0}, {"a`b", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mapfile::MapHash(c.name), c.chain) << c.name;
}

TEST(LinkerHashes, PublicHashUsesTenSignedCharacters) {
    Linker L;
    ASSERT_TRUE(setupblocks(L));
    EXPECT_EQ(gethash(L, "A"), 65);
    EXPECT_EQ(gethash(L, "AB"), (2 * 65 + 66) % 256);
    EXPECT_EQ(gethash(L, "\xFF"), 255);  // -1 as a signed character, 0xFFFF in 16 bits
    EXPECT_EQ(gethash(L, "ABCDEFGHIJK"), gethash(L, "ABCDEFGHIJZ"));
    EXPECT_NE(gethash(L, "ABCDEFGHIK"), gethash(L, "ABCDEFGHIJ"));
    L.HASHSIZE = 7;
    EXPECT_EQ(gethash(L, "AB"), (2 * 65 + 66) % 7);
}

}  // namespace
