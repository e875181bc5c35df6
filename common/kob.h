// The linkable object file (".KOB"): the only channel between the assembler and the linker.
//
// Layout (all numbers little-endian, no padding anywhere):
//   header          "KOBJ", 2-byte version, 2-byte numblocks
//   block records   numblocks times: 4-byte rompos, 4-byte length, 1-byte imagetype (version
//                   0x0101 and later), then for a code block `length` data bytes, for an
//                   included binary a 2-byte seek and the file name with its 0 byte
//   public section  records of name, 0 byte, 4-byte value; ended by one 0 byte
//   extern section  (version 0x0102 and later: source-file name list ended by an empty name)
//                   extern records, ended by a 0 byte or the end of the file
//   extern record   names each ended by 0, one more 0, 2-byte linenum, token list (see
//                   tokens.h), 4-byte mempos, 1-byte patch kind
//
// Reading: `Reader` walks header, block records and publics from a file or a memory buffer and
// checks every field against the bytes that are really there; `parse_name_list` and
// `parse_extern` read the extern section from memory.  No function reads past the data it is
// given: a truncated or malformed object yields false (or a status) and a description.
//
// Writing: the `put_*` functions append one piece of the file to a byte vector; the caller
// writes the vector out in whatever pieces suit it.  Code data of a block follows
// `put_code_block` and is appended by the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kob {

constexpr char MAGIC[4] = {'K', 'O', 'B', 'J'};
constexpr size_t HEADER_SIZE = 8;
constexpr size_t NUMBLOCKS_OFFSET = 6;  // where the writer patches the block count afterwards

constexpr uint16_t VERSION_WRITTEN = 0x0101;     // the only version the assembler writes
constexpr uint16_t VERSION_IMAGETYPE = 0x0101;   // from here block records carry imagetype
constexpr uint16_t VERSION_FILELIST = 0x0102;    // from here the extern section starts with a name list
constexpr uint16_t VERSION_TESTED_MAX = 0x0108;  // above this the linker warns

constexpr uint8_t IMAGE_CODE = 0;
constexpr uint8_t IMAGE_BINARY = 1;

constexpr uint8_t KIND_IGNORED = 0x64;  // a record the linker evaluates and then ignores

constexpr size_t MAX_NAME = 255;       // longest public, extern or source-file name accepted
constexpr size_t MAX_FILE_NAME = 4095; // longest included-binary file name accepted

struct Header {
    uint16_t version = VERSION_WRITTEN;
    uint16_t numblocks = 0;
};

// One block record as read; a code block's data is not part of it (see Reader::read_data).
struct BlockRecord {
    uint32_t rompos = 0;
    uint32_t length = 0;
    uint8_t imagetype = IMAGE_CODE;
    uint16_t seek = 0;     // included binary: offset of the first byte used in the file
    std::string name;      // included binary: the file name as written in the source
};

struct Public {
    std::string name;
    uint32_t value = 0;
};

// Reads an object from an open file (from its current position to its end) or from memory.
class Reader {
public:
    explicit Reader(std::FILE* f);
    Reader(const uint8_t* data, size_t len);

    // The header.  False with `not_kob()` when the magic is missing (also for a file shorter
    // than the magic), false with a description when the header is cut short.
    bool read_header(Header& h);
    // The next block record.  For a code block the caller then takes exactly `length` bytes
    // with read_data; `length` is known to be present in the file when this returns true.
    bool read_block(const Header& h, uint16_t index, BlockRecord& b);
    bool read_data(uint8_t* dst, size_t n);
    // The next public; false with `end` set at the terminating 0 byte.
    bool read_public(Public& p, bool& end);
    // The rest of the file (the extern section), in pieces of at most `max` bytes.
    bool read_rest(std::vector<uint8_t>& dst, size_t max);

    uint64_t remaining() const { return size_ - pos_; }
    uint64_t position() const { return pos_; }
    bool not_kob() const { return not_kob_; }
    const std::string& error() const { return error_; }  // "end of file inside block record 3"

private:
    bool get(uint8_t* dst, size_t n);
    bool get16(uint16_t& v);
    bool get32(uint32_t& v);
    bool get_name(std::string& s, size_t max, const char* what);
    bool fail(const std::string& what);

    std::FILE* file_ = nullptr;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    bool not_kob_ = false;
    std::string error_;
};

// Outcome of reading a piece of the extern section held in memory.
enum class ParseStatus {
    Ok,
    Truncated,    // the piece runs past the bytes given
    NameTooLong,  // a name longer than MAX_NAME
};

// The source-file name list at the start of a version 0x0102 extern section: names each ended
// by 0, then an empty name.  `used` is the size of the list including its final 0 byte.
ParseStatus parse_name_list(const uint8_t* p, size_t avail, std::vector<std::string_view>& names, size_t& used);

// One extern record, as views into the buffer it was parsed from.
struct ExternRecord {
    std::vector<std::string_view> names;
    uint16_t linenum = 0;
    size_t tokens_offset = 0;  // from the record's first byte
    size_t tokens_len = 0;     // leading word through end word
    uint32_t mempos = 0;
    uint8_t type = 0;
    size_t size = 0;           // bytes of the whole record
};

// Parses the extern record at `p` (whose first byte is not 0).  When the record is cut short
// `rec.linenum` is still set if the name list and line number were complete (`linenum_known`).
ParseStatus parse_extern(const uint8_t* p, size_t avail, ExternRecord& rec, bool& linenum_known);

// Writer primitives: each appends to `out`.
void put_header(std::vector<uint8_t>& out, uint16_t numblocks, uint16_t version = VERSION_WRITTEN);
void patch_numblocks(uint8_t* header, uint16_t numblocks);  // header = the file's first 8 bytes
// A code block record up to its data; the caller appends `length` data bytes.
void put_code_block(std::vector<uint8_t>& out, uint32_t rompos, uint32_t length);
void put_binary_block(std::vector<uint8_t>& out, uint32_t rompos, uint32_t length, uint16_t seek,
                      std::string_view file);
void put_public(std::vector<uint8_t>& out, std::string_view name, uint32_t value);
void put_public_end(std::vector<uint8_t>& out);
// One extern record: `names` in the order of their occurrences, `tokens` the token list from
// its leading word through its end word, each reference holding its index into `names`.
void put_extern(std::vector<uint8_t>& out, const std::vector<std::string_view>& names, uint16_t linenum,
                const uint8_t* tokens, size_t tokens_len, uint32_t mempos, uint8_t type);
void put_extern_end(std::vector<uint8_t>& out);
// The source-file name list that opens the extern section of a version 0x0102 object.
void put_name_list(std::vector<uint8_t>& out, const std::vector<std::string_view>& files);

}  // namespace kob
