// The linkable object format: what the writer primitives produce is what the reader returns,
// and no cut or damaged object is ever read past its end.
#include <gtest/gtest.h>

#include "kob.h"
#include "tokens.h"

namespace {

// A 14-byte token list: leading word 0x0080 marks operand 0 as a reference, here an index into the
// record's names, then come operator word 0x0C01, operand 2 and the end word.
const uint8_t REF0[] = {0x80, 0, 0, 0, 0, 0, 0x01, 0x0C, 2, 0, 0, 0, 0, 0};  // name 0 + 2

// publics_end splits the object in two: kob::Reader walks the part before it, while the parse
// functions work on the raw bytes after it.
struct Sample {
    std::vector<uint8_t> bytes;
    size_t publics_end = 0;  // offset just past the public terminator
};

// Builds one object in file order. The header goes out with a block count of 0, which is patched
// to 3 once the blocks are written.
Sample sample(uint16_t version) {
    Sample s;
    kob::put_header(s.bytes, 0, version);
    kob::put_code_block(s.bytes, 0x8000, 3);
    // These are the 3 data bytes announced by the block record just before; they must follow it
    // directly.
    s.bytes.insert(s.bytes.end(), {0xA9, 0x01, 0x60});
    // A binary block carries a file name and a seek offset but no data, so the next record follows
    // at once.
    kob::put_binary_block(s.bytes, 0x8003, 0x40, 0x10, "gfx/pic.bin");
    kob::put_code_block(s.bytes, 0x9000, 0);
    kob::patch_numblocks(s.bytes.data(), 3);
    kob::put_public(s.bytes, "START", 0x808000);
    // The largest 32-bit value must come back as an ordinary value and not end the section.
    kob::put_public(s.bytes, "X", 0xFFFFFFFF);
    kob::put_public_end(s.bytes);
    s.publics_end = s.bytes.size();
    if (version >= kob::VERSION_FILELIST) kob::put_name_list(s.bytes, {"game.asm", "inc.asm"});
    kob::put_extern(s.bytes, {"EXT", "EXT"}, 42, REF0, sizeof REF0, 0x8000, tok::FR_DOWORD);
    kob::put_extern_end(s.bytes);
    return s;
}

// Reads header, blocks and publics; false as soon as the reader refuses something.
bool read_all(kob::Reader& r, std::vector<kob::BlockRecord>& blocks, std::vector<kob::Public>& pubs) {
    kob::Header h;
    if (!r.read_header(h)) return false;
    for (uint16_t i = 0; i < h.numblocks; ++i) {
        kob::BlockRecord b;
        if (!r.read_block(h, i, b)) return false;
        // Only code blocks have data in the object, and it must be consumed here because the next
        // record starts right behind it. An empty code block skips the read.
        std::vector<uint8_t> data(b.imagetype == kob::IMAGE_CODE ? b.length : 0);
        if (!data.empty() && !r.read_data(data.data(), data.size())) return false;
        blocks.push_back(b);
    }
    // read_public returns false both at the terminator and on an error; only end tells them apart,
    // so it is the result of the whole read.
    kob::Public p;
    bool end = false;
    while (r.read_public(p, end)) pubs.push_back(p);
    return end;
}

TEST(KobFormat, WriterOutputReadsBack) {
    Sample s = sample(kob::VERSION_WRITTEN);
    kob::Reader r(s.bytes.data(), s.bytes.size());
    std::vector<kob::BlockRecord> blocks;
    std::vector<kob::Public> pubs;
    ASSERT_TRUE(read_all(r, blocks, pubs)) << r.error();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].rompos, 0x8000u);
    EXPECT_EQ(blocks[0].length, 3u);
    EXPECT_EQ(blocks[1].imagetype, kob::IMAGE_BINARY);
    EXPECT_EQ(blocks[1].seek, 0x10);
    EXPECT_EQ(blocks[1].name, "gfx/pic.bin");
    EXPECT_EQ(blocks[2].length, 0u);
    ASSERT_EQ(pubs.size(), 2u);
    EXPECT_EQ(pubs[0].name, "START");
    EXPECT_EQ(pubs[0].value, 0x808000u);
    EXPECT_EQ(pubs[1].value, 0xFFFFFFFFu);
    // The reader stops just behind the public terminator, so read_rest below delivers the extern
    // section from its first byte. This relies on VERSION_WRITTEN being below VERSION_FILELIST,
    // otherwise a name list would come first.
    EXPECT_EQ(r.position(), s.publics_end);

    std::vector<uint8_t> rest;
    ASSERT_TRUE(r.read_rest(rest, 1 << 20));
    kob::ExternRecord rec;
    bool lk;
    ASSERT_EQ(kob::parse_extern(rest.data(), rest.size(), rec, lk), kob::ParseStatus::Ok);
    // The repeated name is kept, because tokens refer to names by index.
    ASSERT_EQ(rec.names.size(), 2u);
    EXPECT_EQ(rec.names[1], "EXT");
    EXPECT_EQ(rec.linenum, 42);
    EXPECT_EQ(rec.tokens_len, sizeof REF0);
    // tokens_offset counts from the start of the buffer given to parse_extern, not from the start
    // of the object.
    EXPECT_EQ(0, memcmp(rest.data() + rec.tokens_offset, REF0, sizeof REF0));
    EXPECT_EQ(rec.mempos, 0x8000u);
    EXPECT_EQ(rec.type, tok::FR_DOWORD);
    EXPECT_EQ(rest[rec.size], 0);  // the section's terminator follows
}

TEST(KobFormat, EveryCutBeforeThePublicEndIsRefused) {
    Sample s = sample(kob::VERSION_WRITTEN);
    for (size_t n = 0; n < s.publics_end; ++n) {
        std::vector<uint8_t> cut(s.bytes.begin(), s.bytes.begin() + long(n));  // exact size, so ASan sees overreads
        kob::Reader r(cut.data(), cut.size());
        std::vector<kob::BlockRecord> blocks;
        std::vector<kob::Public> pubs;
        EXPECT_FALSE(read_all(r, blocks, pubs)) << "accepted a cut at " << n;
        EXPECT_TRUE(r.not_kob() || !r.error().empty()) << n;
        // With fewer than 4 bytes the input is not recognised as this format at all; from 4 bytes
        // on, a cut has to produce an error text.
        EXPECT_EQ(r.not_kob(), n < 4) << n;
    }
}

TEST(KobFormat, EveryCutExternRecordIsTruncated) {
    Sample s = sample(kob::VERSION_FILELIST);
    // In this version the section holds the name list, one extern record and a one-byte
    // terminator, in that order.
    std::vector<uint8_t> sec(s.bytes.begin() + long(s.publics_end), s.bytes.end());
    std::vector<std::string_view> files;
    size_t used = 0;
    ASSERT_EQ(kob::parse_name_list(sec.data(), sec.size(), files, used), kob::ParseStatus::Ok);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "game.asm");
    // Leaves out the terminator, so each n below cuts inside the record itself.
    size_t record_len = sec.size() - used - 1;
    for (size_t n = 0; n < record_len; ++n) {
        std::vector<uint8_t> cut(sec.begin() + long(used), sec.begin() + long(used + n));
        kob::ExternRecord rec;
        bool lk;
        EXPECT_EQ(kob::parse_extern(cut.data(), cut.size(), rec, lk), kob::ParseStatus::Truncated) << n;
        // lk becomes true once the line number has been read, even though the record as a whole is
        // still Truncated.
        EXPECT_EQ(lk, n >= 11) << n;  // "EXT", "EXT", the final 0 and the line: 11 bytes
    }
    for (size_t n = 0; n < used; ++n) {
        std::vector<uint8_t> cut(sec.begin(), sec.begin() + long(n));
        EXPECT_EQ(kob::parse_name_list(cut.data(), cut.size(), files, used), kob::ParseStatus::Truncated) << n;
    }
}

TEST(KobFormat, MalformedRecordsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> head;
    kob::put_header(head, 1);
    // Appends a block record to a header that announces one block: 4 bytes of ROM position, 4 of
    // length, the image type, then data. In the 4 GB case, position 0xFFFFFFFF plus length 2
    // passes 2^32.
    auto with = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> b = head;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // The name has its terminating 0, so the refusal comes from its 300 characters and not from a
    // missing end.
    std::vector<uint8_t> longname(300, 'A');
    longname.push_back(0);
    std::vector<uint8_t> longpub = head;
    longpub[6] = 0;  // no blocks
    longpub.insert(longpub.end(), longname.begin(), longname.end());
    const Case cases[] = {
        {"image type 2", with({0, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0}), "block record 1 has the unknown image type 2"},
        {"data cut short", with({0, 0, 0, 0, 9, 0, 0, 0, 0, 1, 2}), "end of file inside the data of block record 1"},
        {"past 4 GB", with({0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 1, 2}), "block record 1 runs past the end of the 4 GB ROM space"},
        {"public name too long", longpub, "name longer than 255 characters in the public section"},
    };
    for (const Case& c : cases) {
        kob::Reader r(c.bytes.data(), c.bytes.size());
        std::vector<kob::BlockRecord> blocks;
        std::vector<kob::Public> pubs;
        EXPECT_FALSE(read_all(r, blocks, pubs)) << c.what;
        // Block records are numbered from 1 in messages, although read_block is given an index
        // from 0.
        EXPECT_EQ(r.error(), c.error) << c.what;
    }
    std::vector<uint8_t> ext(longname);
    kob::ExternRecord rec;
    bool lk;
    // Nothing follows the name, yet the result is NameTooLong rather than Truncated: the length
    // limit is reported first.
    EXPECT_EQ(kob::parse_extern(ext.data(), ext.size(), rec, lk), kob::ParseStatus::NameTooLong);
}

TEST(KobFormat, FileReaderSeesTheRealEnd) {
    Sample s = sample(kob::VERSION_WRITTEN);
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    // The name X is still complete in the file, which is why the error can mention it.
    std::fwrite(s.bytes.data(), 1, s.publics_end - 3, f);  // cut inside the last public's value
    // Moves back to the start, which is also required between writing and reading the same stream.
    std::rewind(f);
    kob::Reader r(f);
    std::vector<kob::BlockRecord> blocks;
    std::vector<kob::Public> pubs;
    EXPECT_FALSE(read_all(r, blocks, pubs));
    EXPECT_EQ(r.error(), "end of file inside the public X");
    // The test closes the file itself, after the last use of the reader; a tmpfile is deleted on
    // closing.
    std::fclose(f);
}

}  // namespace
