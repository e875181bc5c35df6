// The linkable file holds the object image as it is in memory, also when it has more blocks than
// one gathered write call takes.
#include "assembly_fixture.h"

#include <cstdio>

#include "kob.h"

using namespace test_support;

TEST(KobWriter, ManyBlocksAreWrittenAsInTheImage) {
    // 1 500 code blocks, each followed by a reserved gap: over 4 000 pieces of file.
    std::string src;
    for (int i = 0; i < 1500; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, " org $%X,%d\n db %d,%d\n ds 3\n", 0x8000 + i * 8, i * 8, i & 0xFF,
                      (i * 7) & 0xFF);
        src += line;
    }
    char kob_name[] = "/tmp/torvax-kob-XXXXXX";
    int fd = mkstemp(kob_name);
    ASSERT_GE(fd, 0);
    close(fd);
    Assembly r(src, {"-e__notitle", std::string("-v") + kob_name});
    ASSERT_EQ(r.status, 0) << r.host.out;

    std::FILE* f = std::fopen(kob_name, "rb");
    ASSERT_NE(f, nullptr);
    kob::Reader rd(f);
    kob::Header h;
    ASSERT_TRUE(rd.read_header(h)) << rd.error();
    uint16_t index = 0, codes = 0, gaps = 0;
    for (const ObjBlock& b : r.a->image.blocks) {
        if ((b.kind & (BK_CODE | BK_FILE | BK_GAP)) == 0 && b.length == 0) continue;
        kob::BlockRecord rec;
        ASSERT_TRUE(rd.read_block(h, index, rec)) << rd.error();
        EXPECT_EQ(rec.rompos, b.rompos);
        ASSERT_EQ(rec.length, b.length);
        std::vector<uint8_t> data(rec.length);
        ASSERT_TRUE(rd.read_data(data.data(), data.size())) << rd.error();
        if (b.kind & BK_CODE) {
            const uint8_t* code = r.a->image.buffers[b.buffer].get() + b.code;
            EXPECT_EQ(data, std::vector<uint8_t>(code, code + b.length)) << "block " << index;
            ++codes;
        } else {
            EXPECT_EQ(data, std::vector<uint8_t>(b.length, 0)) << "gap " << index;
            ++gaps;
        }
        ++index;
    }
    EXPECT_EQ(h.numblocks, index);
    EXPECT_GE(codes, 1500);  // a block that reaches an object buffer's end goes on in a new one
    EXPECT_EQ(gaps, 1500);
    kob::Public p;
    bool end = false;
    EXPECT_FALSE(rd.read_public(p, end));
    EXPECT_TRUE(end);
    std::fclose(f);
    std::remove(kob_name);
}
