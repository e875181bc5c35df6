// retro_run: boots a cartridge image in a libretro core without picture, sound or input, runs a
// number of frames and prints memory of the running console in hexadecimal.
//
//   retro_run [--core FILE] [--frames N] [--png FILE] ROM [REGION:OFFSET:LENGTH ...]
//
// REGION is "wram" (the console's 128 KB work RAM) or "cram" (the cartridge's RAM); OFFSET
// and LENGTH are hexadecimal.  Each range is printed as "REGION OFFSET: bytes", 16 to a line.
// Without --core the installed Debian core is used.  Exit status: 0 done, 1 the core or the
// image failed, 2 a wrong command line, 77 no core installed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "retro_host.h"

namespace {

int usage() {
    std::fputs("usage: retro_run [--core FILE] [--frames N] [--png FILE] ROM [wram|cram:OFFSET:LENGTH ...]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string core, png, rom_path;
    unsigned long frames = 60;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        std::string opt = argv[i];
        if (i + 1 >= argc) return usage();
        if (opt == "--core")
            core = argv[++i];
        else if (opt == "--frames")
            frames = std::strtoul(argv[++i], nullptr, 10);
        else if (opt == "--png")
            png = argv[++i];
        else
            return usage();
    }
    if (i >= argc || frames > 100000) return usage();
    rom_path = argv[i++];
    if (core.empty()) core = retro::find_core();
    if (core.empty()) {
        std::fputs("retro_run: no libretro core for the console with its coprocessor is installed\n", stderr);
        return 77;
    }
    std::ifstream in(rom_path, std::ios::binary);
    std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "retro_run: cannot read %s\n", rom_path.c_str());
        return 1;
    }
    retro::Host host;
    if (!host.open_core(core) || !host.load_rom(rom, rom_path)) {
        std::fprintf(stderr, "retro_run: %s\n", host.error().c_str());
        return 1;
    }
    host.run_frames(unsigned(frames));
    int status = 0;
    for (; i < argc; ++i) {
        char region[8] = {};
        unsigned long off = 0, len = 0;
        if (std::sscanf(argv[i], "%4[a-z]:%lx:%lx", region, &off, &len) != 3) return usage();
        retro::Region r;
        if (std::strcmp(region, "wram") == 0)
            r = retro::Region::work_ram;
        else if (std::strcmp(region, "cram") == 0)
            r = retro::Region::cartridge_ram;
        else
            return usage();
        std::vector<uint8_t> bytes = host.read(r, off, len);
        if (bytes.size() != len) {
            std::fprintf(stderr, "retro_run: %s holds 0x%zx bytes, not 0x%lx at 0x%lx\n", region,
                         host.region_size(r), len, off);
            status = 1;
            continue;
        }
        for (size_t k = 0; k < bytes.size(); ++k) {
            if (k % 16 == 0) std::printf("%s%s %06lx:", k ? "\n" : "", region, off + k);
            std::printf(" %02X", bytes[k]);
        }
        if (!bytes.empty()) std::printf("\n");
    }
    if (!png.empty() && !retro::write_png(png, host.last_frame())) {
        std::fprintf(stderr, "retro_run: cannot write %s\n", png.c_str());
        status = 1;
    }
    return status;
}
