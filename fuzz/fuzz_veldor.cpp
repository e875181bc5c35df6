// Coverage-guided fuzzing of the linker's object loader, external resolution and image
// builder.  An input is a linkable object file.  It is linked after a fixed object that
// defines the publics the fixtures use, with the loading information, the block table, the
// public table and the layout map shown; when every block of the input ends within the first
// 256 KB of ROM the image is written too (a larger one only costs time).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kob.h"
#include "linker.h"

namespace {

constexpr uint64_t IMAGE_LIMIT = 1 << 18;

void write_fixed_object() {
    const std::string& dir = fuzz::private_dir();
    std::vector<uint8_t> bin(64);
    for (size_t i = 0; i < bin.size(); ++i) bin[i] = uint8_t(i);
    fuzz::write_file(dir + "/lib.bin", bin.data(), bin.size());
    std::vector<uint8_t> o;
    kob::put_header(o, 2);
    kob::put_code_block(o, 0x10000, 16);
    for (int i = 0; i < 16; ++i) o.push_back(uint8_t(0xEA));
    kob::put_binary_block(o, 0x10010, 8, 2, dir + "/lib.bin");
    const char* names[] = {"EXT", "ext", "TWO", "two", "USE", "USED", "LBL", "NAMES", "FAR", "far",
                           "TABLE", "table", "COUNT", "count", "XFAR", "XNEAR", "PLAYER", "SPEED"};
    uint32_t v = 0x8000;
    for (const char* n : names) {
        kob::put_public(o, n, v);
        v = v * 3 + 0x101;
    }
    kob::put_public_end(o);
    fuzz::write_file(dir + "/lib.kob", o.data(), o.size());
}

// The end of the input's last block in ROM order, or 0 when the blocks cannot be read.
uint64_t image_end(const uint8_t* data, size_t size) {
    kob::Reader r(data, size);
    kob::Header h;
    if (!r.read_header(h)) return 0;
    uint64_t end = 0;
    kob::BlockRecord b;
    for (uint16_t i = 0; i < h.numblocks; ++i) {
        if (!r.read_block(h, i, b)) break;
        if (uint64_t(b.rompos) + b.length > end) end = uint64_t(b.rompos) + b.length;
        if (b.imagetype == kob::IMAGE_CODE) {
            std::vector<uint8_t> skip(b.length);
            if (!r.read_data(skip.data(), skip.size())) break;
        }
    }
    return end;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    write_fixed_object();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::private_dir();
    fuzz::write_file(dir + "/in.kob", data, size);
    std::vector<std::string> args = {"-I", "-R", "-S", "-L", "1024", dir + "/lib.kob", dir + "/in.kob"};
    if (image_end(data, size) <= IMAGE_LIMIT) {
        args.insert(args.begin(), dir + "/rom.bin");
        args.insert(args.begin(), "-O");
    }
    Linker L;
    L.out = fuzz::null_stream();
    run_veldor(L, args);
    return 0;
}
