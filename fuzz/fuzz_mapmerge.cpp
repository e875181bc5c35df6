// Coverage-guided fuzzing of the linker's MAP merger.  An input is a MAP file; it is merged
// after a fixed MAP file that shares some labels with the fixtures, into a MAP file for the
// ROM.  A merged file that is written must be well formed: "SIZE", size records, "SM32", a
// count and exactly that many symbol records with names of 1 to 127 characters.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "linker.h"
#include "mapfile.h"

namespace {

void write_fixed_map() {
    std::vector<uint8_t> m;
    mapfile::put_tag(m, mapfile::SIZE_TAG);
    mapfile::put_size_record(m, mapfile::size_record(0x808000, mapfile::MODE_LONGA));
    mapfile::put_size_record(m, mapfile::size_record(0x808010, mapfile::MODE_SHORTI));
    mapfile::put_tag(m, mapfile::SM32_TAG);
    mapfile::put_symbol_count(m, 3);
    mapfile::put_symbol(m, 0x808000, "MAIN");
    mapfile::put_symbol(m, 0x808020, "LOOP");
    mapfile::put_symbol(m, 0x8000, "START");
    fuzz::write_file(fuzz::in_dir("lib.MAP"), m.data(), m.size());
}

bool read_all(const std::string& name, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Traps unless `m` is a complete MAP file as the merger writes one.
void check_merged(const std::vector<uint8_t>& m) {
    size_t p = 0;
    if (m.size() < 10 || std::memcmp(m.data(), mapfile::SIZE_TAG, 4) != 0) __builtin_trap();
    p = 4;
    while (p + 4 <= m.size() && m[p + 3] <= mapfile::MODE_MAX) p += 4;
    if (p + 6 > m.size() || std::memcmp(m.data() + p, mapfile::SM32_TAG, 4) != 0) __builtin_trap();
    unsigned count = unsigned(m[p + 4] | (m[p + 5] << 8));
    p += 6;
    for (unsigned i = 0; i < count; ++i) {
        if (p + 5 > m.size()) __builtin_trap();
        unsigned len = m[p + 4];
        if (len == 0 || len > mapfile::MAX_NAME || p + 5 + len > m.size()) __builtin_trap();
        p += 5 + len;
    }
    if (p != m.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    write_fixed_map();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string out = fuzz::in_dir("rom.MAP");
    fuzz::write_file(fuzz::in_dir("in.MAP"), data, size);
    std::remove(out.c_str());
    Linker L;
    L.out = fuzz::null_stream();
    L.mapfname = out;
    L.mapnames = {fuzz::in_dir("lib.kob"), fuzz::in_dir("in.kob")};
    try {
        GenMapFile(L);
    } catch (const LinkAborted&) {
    }
    std::vector<uint8_t> merged;
    if (read_all(out, merged)) check_merged(merged);
    return 0;
}
