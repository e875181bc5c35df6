/*
 * Appends the pieces of the MAP file to a byte vector, numbers low byte first, and computes the
 * chain of a label name.
 */
#include "mapfile.h"

namespace mapfile {

// The mask makes letter case irrelevant: "AB" and "ab" both give 1 * 2 = 2. An empty name lands in
// chain 1.
unsigned MapHash(std::string_view name) {
    unsigned h = 1;
    for (size_t i = 0; i < name.size() && i < 3; ++i) h *= unsigned(uint8_t(name[i]) & 0x1F);
    return h % HASH_CHAINS;
}

void put_tag(std::vector<uint8_t>& out, const char (&tag)[4]) { out.insert(out.end(), tag, tag + 4); }

static void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void put_size_record(std::vector<uint8_t>& out, uint32_t r) { put32(out, r); }

void put_symbol_count(std::vector<uint8_t>& out, uint16_t count) {
    out.push_back(uint8_t(count));
    out.push_back(uint8_t(count >> 8));
}

void put_symbol(std::vector<uint8_t>& out, uint32_t value, std::string_view name) {
    put32(out, value);
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

}  // namespace mapfile
