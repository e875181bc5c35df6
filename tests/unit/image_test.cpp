// The object image: blocks start at the buffer mark at a line end, and a statement that would
// not fit in the rest of a buffer continues in a new block.
#include "assembly_fixture.h"

using namespace test_support;

namespace {

std::string lines(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

std::vector<const ObjBlock*> code_blocks(const Assembly& r) {
    std::vector<const ObjBlock*> v;
    for (const ObjBlock& b : r.a->image.blocks)
        if (b.kind & BK_CODE) v.push_back(&b);
    return v;
}

}  // namespace

TEST(ObjectImage, NewBlockAtTheFirstLineEndAfterTheMark) {
    // 40 000 bytes after ORG $8000,0, sixteen to a line.
    Assembly r(" org $8000,0\n" + lines(2500, " db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"));
    ASSERT_EQ(r.status, 0) << r.host.out;
    auto v = code_blocks(r);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]->rompos, 0u);
    EXPECT_EQ(v[0]->length, 32496u);  // the first line end at or after 32 493 code bytes
    EXPECT_EQ(v[1]->rompos, 32496u);
    EXPECT_EQ(v[1]->length, 40000u - 32496u);
    EXPECT_EQ(r.a->PCADDR, 0x8000u + 40000u);
}

TEST(ObjectImage, LongStatementNearTheMarkContinuesInANewBlock) {
    // 32 470 code bytes (the buffer mark not reached), then one line of 400 bytes that would
    // cross the end of the buffer.
    std::string item = " db 0";
    for (int i = 1; i < 400; ++i) item += "," + std::to_string(i & 0xFF);
    Assembly r(" org 0,0\n ds 0\n" + lines(3247, " db 1,2,3,4,5,6,7,8,9,10\n") + item + "\n db $EE\n");
    ASSERT_EQ(r.status, 0) << r.host.out;
    auto v = code_blocks(r);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]->length, 32470u + (OBJ_BUF - (2 * OBJ_REC + 32470u)));  // filled to the buffer's end
    uint32_t rom = v.front()->rompos, total = 0;
    for (const ObjBlock* b : v) {
        EXPECT_EQ(b->rompos, rom) << "blocks follow each other in the ROM";
        EXPECT_LE(b->code + b->length, OBJ_BUF);
        rom += b->length;
        total += b->length;
    }
    EXPECT_EQ(total, 32470u + 400u + 1u);
    const ObjBlock* last = v.back();
    EXPECT_EQ(r.a->image.buffers[last->buffer][last->code + last->length - 1], 0xEE);
}
