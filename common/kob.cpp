/*
 * Reads and writes the object format laid out in kob.h. A Reader takes the header, block records,
 * publics and extern bytes strictly in file order; its typed reads all go through get, which
 * checks them against remaining(). The extern bytes are then parsed in memory by parse_name_list
 * and parse_extern, which return views into the caller's buffer. The put_ functions append the
 * same fields in the same order, so a layout change has to be made on both sides.
 */
#include "kob.h"

#include <sys/stat.h>

#include <cstring>

#include "tokens.h"

namespace kob {

// Only a regular file has a size to check against. For a pipe, or when ftell fails, size_ and pos_
// stay 0, remaining() is 0 and read_header answers not_kob().
Reader::Reader(std::FILE* f) : file_(f) {
    struct stat st;
    long here = std::ftell(f);
    if (here >= 0 && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) >= uint64_t(here)) {
        size_ = uint64_t(st.st_size);
        pos_ = uint64_t(here);
    }
}

Reader::Reader(const uint8_t* data, size_t len) : data_(data), size_(len) {}

// Keeps the first message, the one nearest the cause, and returns false so that callers can write
// `return ok || fail(...)`.
bool Reader::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

// Takes `n` bytes; fails without taking any when fewer remain.
bool Reader::get(uint8_t* dst, size_t n) {
    // Compared with what is left, not as pos_ + n > size_, so a huge n cannot wrap around.
    if (n > remaining()) return false;
    if (data_) {
        if (n) std::memcpy(dst, data_ + pos_, n);
    } else if (n && std::fread(dst, 1, n, file_) != n) {
        size_ = pos_;  // the file ended (or failed) earlier than its size said
        return false;
    }
    pos_ += n;
    return true;
}

bool Reader::get16(uint16_t& v) {
    uint8_t b[2];
    if (!get(b, 2)) return false;
    v = tok::get16(b);
    return true;
}

bool Reader::get32(uint32_t& v) {
    uint8_t b[4];
    if (!get(b, 4)) return false;
    v = tok::get32(b);
    return true;
}

// Reads a 0-terminated name of at most `max` characters.
bool Reader::get_name(std::string& s, size_t max, const char* what) {
    s.clear();
    for (;;) {
        uint8_t c;
        if (!get(&c, 1)) return fail(std::string("end of file inside ") + what);
        // The 0 byte is tested before the length, so a name of exactly `max` characters passes.
        if (c == 0) return true;
        if (s.size() >= max) return fail(std::string("name longer than ") + std::to_string(max) + " characters in " + what);
        s += char(c);
    }
}

bool Reader::read_header(Header& h) {
    uint8_t b[HEADER_SIZE];
    if (remaining() < 4) {
        // A wrong or missing magic leaves error() empty; the caller tells this case by not_kob().
        not_kob_ = true;
        return false;
    }
    if (!get(b, 4)) return fail("the file cannot be read");
    if (std::memcmp(b, MAGIC, 4) != 0) {
        not_kob_ = true;
        return false;
    }
    if (!get16(h.version) || !get16(h.numblocks)) return fail("end of file inside the header");
    return true;
}

bool Reader::read_block(const Header& h, uint16_t index, BlockRecord& b) {
    std::string where = "block record " + std::to_string(unsigned(index) + 1);
    // The reset matters for versions below VERSION_IMAGETYPE: they carry no imagetype, and the
    // default IMAGE_CODE then stands.
    b = BlockRecord();
    if (!get32(b.rompos) || !get32(b.length)) return fail("end of file inside " + where);
    if (h.version >= VERSION_IMAGETYPE && !get(&b.imagetype, 1)) return fail("end of file inside " + where);
    // Added in 64 bits. rompos 0xFFFFFF00 with length 0x100 ends exactly at 4 GB and passes;
    // length 0x101 fails.
    if (uint64_t(b.rompos) + b.length > 0x100000000ull)
        return fail(where + " runs past the end of the 4 GB ROM space");
    switch (b.imagetype) {
    case IMAGE_CODE:
        // The data is checked but not consumed: the next read_block starts in the right place only
        // after read_data has taken all of it.
        if (b.length > remaining()) return fail("end of file inside the data of " + where);
        return true;
    case IMAGE_BINARY:
        if (!get16(b.seek)) return fail("end of file inside " + where);
        return get_name(b.name, MAX_FILE_NAME, where.c_str());
    default:
        return fail(where + " has the unknown image type " + std::to_string(b.imagetype));
    }
}

bool Reader::read_data(uint8_t* dst, size_t n) {
    return get(dst, n) || fail("end of file inside block data");
}

// False means two things: with `end` set the section finished normally, without it error() holds
// the reason.
bool Reader::read_public(Public& p, bool& end) {
    end = false;
    if (!get_name(p.name, MAX_NAME, "the public section")) return false;
    if (p.name.empty()) {
        end = true;
        return false;
    }
    return get32(p.value) || fail("end of file inside the public " + p.name);
}

// With nothing left this succeeds and leaves `dst` empty, which is how a caller sees the end.
bool Reader::read_rest(std::vector<uint8_t>& dst, size_t max) {
    size_t n = remaining() < max ? size_t(remaining()) : max;
    dst.resize(n);
    return get(dst.data(), n) || fail("the extern section cannot be read");
}

// Scans one 0-terminated name at `p`; `len` receives its length without the 0 byte.
static ParseStatus scan_name(const uint8_t* p, size_t avail, size_t& len) {
    if (avail == 0) return ParseStatus::Truncated;
    const void* z = std::memchr(p, 0, avail < MAX_NAME + 1 ? avail : MAX_NAME + 1);
    // The search covers 256 bytes at most, 255 characters and their 0. With 255 or fewer bytes
    // given, more data could still complete the name; with 256 or more it is too long.
    if (!z) return avail <= MAX_NAME ? ParseStatus::Truncated : ParseStatus::NameTooLong;
    len = size_t(static_cast<const uint8_t*>(z) - p);
    return ParseStatus::Ok;
}

// `used` is set only on Ok. The bytes "a", 0, "b", 0, 0 give two names and a `used` of 5.
ParseStatus parse_name_list(const uint8_t* p, size_t avail, std::vector<std::string_view>& names, size_t& used) {
    names.clear();
    size_t at = 0;
    for (;;) {
        size_t len = 0;
        ParseStatus s = scan_name(p + at, avail - at, len);
        if (s != ParseStatus::Ok) return s;
        if (len == 0) {
            used = at + 1;
            return ParseStatus::Ok;
        }
        names.emplace_back(reinterpret_cast<const char*>(p + at), len);
        at += len + 1;
    }
}

// Offsets count from `p`. One name "AB" takes 4 bytes with both zeros, so linenum is at 4 and the
// tokens at 6; 8 token bytes put mempos at 14 and type at 18, and size is 19.
ParseStatus parse_extern(const uint8_t* p, size_t avail, ExternRecord& rec, bool& linenum_known) {
    linenum_known = false;
    size_t at = 0;
    ParseStatus s = parse_name_list(p, avail, rec.names, at);
    if (s != ParseStatus::Ok) return s;
    if (avail - at < 2) return ParseStatus::Truncated;
    rec.linenum = tok::get16(p + at);
    linenum_known = true;
    at += 2;
    // The subtraction after this needs a length no larger than the bytes passed in; 0 is taken as
    // a list cut short.
    size_t tl = tok::list_length(p + at, avail - at);
    if (tl == 0) return ParseStatus::Truncated;
    rec.tokens_offset = at;
    rec.tokens_len = tl;
    at += tl;
    if (avail - at < 5) return ParseStatus::Truncated;
    rec.mempos = tok::get32(p + at);
    rec.type = p[at + 4];
    rec.size = at + 5;
    return ParseStatus::Ok;
}

static void put16v(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first: 0x12345678 becomes 78 56 34 12.
static void put32v(std::vector<uint8_t>& out, uint32_t v) {
    put16v(out, uint16_t(v));
    put16v(out, uint16_t(v >> 16));
}

static void put_name(std::vector<uint8_t>& out, std::string_view s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

void put_header(std::vector<uint8_t>& out, uint16_t numblocks, uint16_t version) {
    out.insert(out.end(), MAGIC, MAGIC + 4);
    put16v(out, version);
    put16v(out, numblocks);
}

void patch_numblocks(uint8_t* header, uint16_t numblocks) { tok::put16(header + NUMBLOCKS_OFFSET, numblocks); }

// Always writes the imagetype byte, so the header's version must be at least VERSION_IMAGETYPE, or
// read_block would leave that byte to be read as data.
void put_code_block(std::vector<uint8_t>& out, uint32_t rompos, uint32_t length) {
    put32v(out, rompos);
    put32v(out, length);
    out.push_back(IMAGE_CODE);
}

// No data follows this record; `length` describes bytes of the named file.
void put_binary_block(std::vector<uint8_t>& out, uint32_t rompos, uint32_t length, uint16_t seek,
                      std::string_view file) {
    put32v(out, rompos);
    put32v(out, length);
    out.push_back(IMAGE_BINARY);
    put16v(out, seek);
    put_name(out, file);
}

// The name must not be empty: its lone 0 byte would read as the end of the section.
void put_public(std::vector<uint8_t>& out, std::string_view name, uint32_t value) {
    put_name(out, name);
    put32v(out, value);
}

void put_public_end(std::vector<uint8_t>& out) { out.push_back(0); }

// The first name must not be empty, since a record starting with 0 ends the section. The tokens
// carry no byte count, so the list must be complete for parse_extern to find mempos.
void put_extern(std::vector<uint8_t>& out, const std::vector<std::string_view>& names, uint16_t linenum,
                const uint8_t* tokens, size_t tokens_len, uint32_t mempos, uint8_t type) {
    for (auto n : names) put_name(out, n);
    out.push_back(0);
    put16v(out, linenum);
    out.insert(out.end(), tokens, tokens + tokens_len);
    put32v(out, mempos);
    out.push_back(type);
}

void put_extern_end(std::vector<uint8_t>& out) { out.push_back(0); }

// An empty entry would end the list early for parse_name_list.
void put_name_list(std::vector<uint8_t>& out, const std::vector<std::string_view>& files) {
    for (auto f : files) put_name(out, f);
    out.push_back(0);
}

}  // namespace kob
