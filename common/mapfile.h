// The debugger MAP file: a "SIZE" section of 4-byte register-width records, then an "SM32"
// section with a 2-byte symbol count and that many symbol records (4-byte value, 1-byte name
// length 1 to 127, the name's characters).  All numbers are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mapfile {

constexpr char SIZE_TAG[4] = {'S', 'I', 'Z', 'E'};
constexpr char SM32_TAG[4] = {'S', 'M', '3', '2'};

// Register-width modes in bits 24 to 31 of a size record.
constexpr uint8_t MODE_SHORTA = 1;
constexpr uint8_t MODE_SHORTI = 2;
constexpr uint8_t MODE_LONGA = 3;
constexpr uint8_t MODE_LONGI = 4;
constexpr uint8_t MODE_MAX = 4;  // a larger top byte is part of the next tag

constexpr size_t MAX_NAME = 127;         // longest symbol name a record can hold
constexpr uint32_t MAX_SYMBOLS = 0xFFFF; // the count field is 16 bits wide
constexpr unsigned HASH_CHAINS = 2048;   // chains of the linker's merged label table

// A size record as one 32-bit number: program counter bits 0 to 23, mode in bits 24 to 31.
constexpr uint32_t size_record(uint32_t pc, uint8_t mode) { return (pc & 0xFFFFFFu) | (uint32_t(mode) << 24); }
// True when the 4 bytes read as a number are a size record rather than the next tag.
constexpr bool is_size_record(uint32_t v) { return (v >> 24) <= MODE_MAX; }

// The merged label table's chain of a name: the product of the low five bits of its first
// three characters (starting from 1), modulo 2048.
unsigned MapHash(std::string_view name);

// Appenders: a tag, a size record, the symbol count, one symbol record (the name must be 1 to
// MAX_NAME characters long).
void put_tag(std::vector<uint8_t>& out, const char (&tag)[4]);
void put_size_record(std::vector<uint8_t>& out, uint32_t record);
void put_symbol_count(std::vector<uint8_t>& out, uint16_t count);
void put_symbol(std::vector<uint8_t>& out, uint32_t value, std::string_view name);

}  // namespace mapfile
