// mapsym: turns a debugger MAP file into the plain-text symbol file that the console's
// emulator debuggers read beside a ROM image.
//
//   mapsym FILE.MAP [OUT]   write OUT (default: FILE with its extension replaced by ".sym")
//   mapsym -h               this usage text on standard output, exit status 0
//   (anything else)         usage text on standard error, exit status 2
//
// The symbol file holds a comment line naming the MAP file, then a "[labels]" section with one
// line per label, "bank:address name" with two and four lower-case hexadecimal digits, sorted
// by address and then by name; lines end in LF.  Labels of the same name and value are written
// once.  Left out are the names the assembler predefines in every assembly (NARG, LONGA,
// LONGI, _KELM, _TORVAX), which label no address of the program, and values with any of bits
// 24 to 31 set (negative constants), which are no 24-bit address.  The register-width records
// of the MAP file are not exported (the symbol file has no place for them).  A damaged MAP file is refused as a whole: no output file is written, one
// line "mapsym: FILE: <what is wrong>" goes to standard error and the exit status is 1.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mapfile.h"
#include "whole_file.h"

namespace {

// Names in every assembly's MAP file that label nothing of the program.
constexpr const char* PREDEFINED[] = {"NARG", "LONGA", "LONGI", "_KELM", "_TORVAX"};

struct Label {
    uint32_t value;
    std::string name;
};

// Far more than the 65535 symbols of a MAP file take; a pipe that brings more is refused.
constexpr size_t MAX_FILE = size_t(64) << 20;

bool read_file(const char* path, std::vector<uint8_t>& data, std::string& why) {
    return read_whole_file(path, MAX_FILE, data, why);
}

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The labels of the "SM32" section, after any number of "SIZE" sections.
bool read_labels(const std::vector<uint8_t>& d, std::vector<Label>& out, std::string& why) {
    size_t pos = 0;
    auto tag_is = [&](const char (&tag)[4]) { return std::memcmp(&d[pos], tag, 4) == 0; };
    for (;;) {
        if (d.size() - pos < 4) {
            why = pos == 0 ? "not a MAP file (too short)" : "no symbol section";
            return false;
        }
        if (tag_is(mapfile::SM32_TAG)) break;
        if (!tag_is(mapfile::SIZE_TAG)) {
            why = "not a MAP file (unknown section tag at offset " + std::to_string(pos) + ")";
            return false;
        }
        pos += 4;
        while (d.size() - pos >= 4 && mapfile::is_size_record(get32(&d[pos]))) pos += 4;
    }
    pos += 4;
    if (d.size() - pos < 2) {
        why = "the symbol section has no count";
        return false;
    }
    unsigned count = d[pos] | d[pos + 1] << 8;
    pos += 2;
    for (unsigned i = 0; i < count; ++i) {
        if (d.size() - pos < 5 || d[pos + 4] == 0 || d[pos + 4] > mapfile::MAX_NAME ||
            d.size() - pos - 5 < d[pos + 4]) {
            why = "symbol " + std::to_string(i + 1) + " of " + std::to_string(count) +
                  " is cut short or has a bad name length";
            return false;
        }
        Label l{get32(&d[pos]), std::string(reinterpret_cast<const char*>(&d[pos + 5]), d[pos + 4])};
        for (char c : l.name)
            if (uint8_t(c) <= ' ' || uint8_t(c) > '~') {
                why = "symbol " + std::to_string(i + 1) + " has a name a debugger cannot read";
                return false;
            }
        pos += 5 + d[pos + 4];
        if (l.value > 0xFFFFFF) continue;
        bool predefined = false;
        for (const char* p : PREDEFINED) predefined = predefined || l.name == p;
        if (!predefined) out.push_back(std::move(l));
    }
    return true;
}

std::string sym_name(const std::string& map) {
    size_t slash = map.find_last_of('/');
    size_t dot = map.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return map.substr(0, dot) + ".sym";
    return map + ".sym";
}

void usage(std::FILE* f) {
    std::fputs("usage: mapsym FILE.MAP [OUT.sym]\n"
               "Writes the labels of a debugger MAP file as an emulator debugger's symbol file.\n",
               f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '\0' || argv[1][0] == '-' ||
        (argc == 3 && argv[2][0] == '\0')) {
        usage(stderr);
        return 2;
    }
    const char* path = argv[1];
    std::string out_name = argc == 3 ? argv[2] : sym_name(path);
    std::vector<uint8_t> data;
    std::vector<Label> labels;
    std::string why;
    if (!read_file(path, data, why) || !read_labels(data, labels, why)) {
        std::fprintf(stderr, "mapsym: %s: %s\n", path, why.c_str());
        return 1;
    }
    std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
        return a.value != b.value ? a.value < b.value : a.name < b.name;
    });
    std::string text = "; labels of " + std::string(path) + "\n[labels]\n";
    const Label* prev = nullptr;
    for (const Label& l : labels) {
        if (prev && prev->value == l.value && prev->name == l.name) continue;
        char line[160];
        std::snprintf(line, sizeof line, "%02x:%04x %s\n", unsigned(l.value >> 16 & 0xFF),
                      unsigned(l.value & 0xFFFF), l.name.c_str());
        text += line;
        prev = &l;
    }
    std::FILE* f = std::fopen(out_name.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mapsym: %s: cannot create: %s\n", out_name.c_str(), std::strerror(errno));
        return 1;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "mapsym: %s: cannot write\n", out_name.c_str());
        std::remove(out_name.c_str());
        return 1;
    }
    return 0;
}
