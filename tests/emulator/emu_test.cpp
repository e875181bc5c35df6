// Boots cartridges built by this tool chain in an independent emulator of the console (a
// libretro core, through the headless frontend of retro_host) and checks what they computed.
//
//   emu_test smoke --bin DIR --src DIR     the 65816-only cartridge tests/emulator/smoke.asm
//   emu_test demo --bin DIR --src DIR      the example cartridge, built by examples/demo.sh
//   emu_test files --bin DIR --src DIR     the example's files alone, without an emulator: its
//                                          symbol file against the linker's publics
//
// --bin names the directory of torvax, veldor, romsum and mapsym; --src the directory of the
// sources; --core a core to use instead of the installed one; --work the directory to build in
// (default: a directory named after the test in the current one).  When no core is installed
// the test says so and exits with 77 (ctest shows it as skipped), unless the environment
// variable CI is set: then a missing core is a failure.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "retro_host.h"

namespace {

struct Run {
    std::string bin, src, work, core;
    int failures = 0;
};

void fail(Run& r, const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++r.failures;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command in the work directory; its output is shown only when it fails.
bool sh(Run& r, const std::string& cmd) {
    std::string full = "cd " + quote(r.work) + " && " + cmd + " > run.log 2>&1";
    int st = std::system(full.c_str());
    if (st != 0) {
        std::ifstream log(r.work + "/run.log");
        std::printf("command failed (status %d): %s\n%s", WIFEXITED(st) ? WEXITSTATUS(st) : -1,
                    cmd.c_str(), std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        fail(r, "building the cartridge");
        return false;
    }
    return true;
}

std::vector<uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string hex(const std::vector<uint8_t>& v) {
    std::string s;
    char b[4];
    for (uint8_t c : v) std::snprintf(b, sizeof b, " %02X", c), s += b;
    return s.empty() ? " (nothing)" : s;
}

void expect_bytes(Run& r, const char* what, const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    if (got != want) fail(r, std::string(what) + ": want" + hex(want) + ", got" + hex(got));
}

// The colour of the picture's centre, as 8-bit RGB.
std::vector<uint8_t> centre_colour(const retro::Frame& f) {
    if (f.width == 0 || f.height == 0) return {};
    size_t at = (size_t(f.height / 2) * f.width + f.width / 2) * 3;
    return {f.rgb[at], f.rgb[at + 1], f.rgb[at + 2]};
}

// Boots an image, runs it for a number of frames; the host keeps the running console.
bool boot(Run& r, retro::Host& host, const std::string& rom_path, unsigned frames) {
    std::vector<uint8_t> rom = slurp(rom_path);
    if (rom.empty()) {
        fail(r, "no cartridge image at " + rom_path);
        return false;
    }
    // The core reports on the standard error stream while it loads, runs and unloads; its
    // report goes to a file for the rest of the test (the test's own lines go to stdout).
    std::fflush(stderr);
    std::string core_log = r.work + "/core.log";
    std::FILE* log = std::fopen(core_log.c_str(), "w");
    if (log) dup2(fileno(log), 2), std::fclose(log);
    bool ok = host.open_core(r.core) && host.load_rom(rom, rom_path);
    if (ok) host.run_frames(frames);
    if (!ok) fail(r, host.error() + " (the core's own report is in " + core_log + ")");
    return ok;
}

int smoke(Run& r) {
    if (!sh(r, "cp " + quote(r.src + "/smoke.asm") + " . && " + quote(r.bin + "/torvax") +
                   " -e__notitle -vsmoke.kob smoke.asm && " + quote(r.bin + "/veldor") +
                   " -Osmoke.sfc smoke && " + quote(r.bin + "/romsum") + " smoke.sfc"))
        return 1;
    retro::Host host;
    if (!boot(r, host, r.work + "/smoke.sfc", 30)) return 1;
    // "KELM", then the low byte of 'K'+'E'+'L'+'M'+1+2+3+4+5+6 = 75+69+76+77+21 = 318 = $13E.
    expect_bytes(r, "work RAM $7E:0000", host.read(retro::Region::work_ram, 0, 5),
                 {'K', 'E', 'L', 'M', 0x3E});
    expect_bytes(r, "the picture's colour", centre_colour(host.last_frame()), {0x00, 0xFF, 0x00});
    return r.failures ? 1 : 0;
}

// The labels of a debugger symbol file: "bank:address name" lines after "[labels]".
std::map<std::string, uint32_t> read_sym(Run& r, const std::string& path) {
    std::map<std::string, uint32_t> labels;
    std::ifstream in(path);
    std::string line;
    bool in_labels = false;
    while (std::getline(in, line)) {
        if (line == "[labels]") in_labels = true;
        unsigned bank, addr;
        char name[128];
        if (in_labels && std::sscanf(line.c_str(), "%2x:%4x %127s", &bank, &addr, name) == 3)
            labels[name] = bank << 16 | addr;
    }
    if (!in_labels) fail(r, "no [labels] section in " + path);
    return labels;
}

uint32_t label(Run& r, const std::map<std::string, uint32_t>& labels, const char* name) {
    auto it = labels.find(name);
    if (it != labels.end()) return it->second;
    fail(r, std::string("the symbol file has no label ") + name);
    return 0;
}

void put16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

// The example cartridge (examples/): the coprocessor squares a ROM table that a macro built,
// the 65816 copies its RAM results and its registers into work RAM and checks them itself.
// Everything expected is computed here from the table's rule, not taken from a run.
//
// That the test catches wrong coprocessor code was shown once by breaking one immediate: with
// "IBT R12,#COUNT" in kernel.asm changed to "IBT R12,#COUNT-1" the loop ran 15 times, and the
// test failed on the coprocessor's RAM (the last square never written, the sum short), on the
// 65816's copy of it, on R1, R3, R5 and R14, on the 65816's own verdict ($FF) and on the red
// screen (run: a copy of examples/ with that one change, passed with --src).
int demo(Run& r) {
    if (!sh(r, "sh " + quote(r.src + "/demo.sh") + " " + quote(r.bin) + " " + quote(r.work + "/demo"))) return 1;
    std::string dir = r.work + "/demo";
    std::vector<uint8_t> rom = slurp(dir + "/demo.sfc");
    std::map<std::string, uint32_t> labels = read_sym(r, dir + "/demo.sym");
    if (rom.size() != 0x8000) {
        fail(r, "the image is " + std::to_string(rom.size()) + " bytes, not 32 KB");
        return 1;
    }

    // The header: LoROM map mode, the coprocessor's cartridge type and RAM size, a checksum
    // (summed with its own four bytes counted as FF FF 00 00) and its complement.
    expect_bytes(r, "map mode, cartridge type, ROM size", {rom[0x7FD5], rom[0x7FD6], rom[0x7FD7]}, {0x20, 0x15, 0x05});
    expect_bytes(r, "coprocessor RAM size (32 KB)", {rom[0x7FBD]}, {0x05});
    unsigned sum = 0x1FE;
    for (size_t i = 0; i < rom.size(); ++i)
        if (i < 0x7FDC || i > 0x7FDF) sum += rom[i];
    sum &= 0xFFFF;
    std::vector<uint8_t> want_sum;
    put16(want_sum, sum ^ 0xFFFF);
    put16(want_sum, sum);
    expect_bytes(r, "checksum complement and checksum", {rom.begin() + 0x7FDC, rom.begin() + 0x7FE0}, want_sum);

    // The table rule of NUMTAB COUNT,NUMSTEP,NUMSTART in tables.asm: 16 numbers from 11, each the
    // one before plus 37, kept to 6 bits.  Squares from SQUARES ($0000 of the coprocessor's RAM),
    // then their sum (SUM, $0020) and the largest (MAX, $0022).
    std::vector<uint8_t> numbers, results;
    unsigned total = 0, largest = 0;
    for (unsigned k = 0, n = 11; k < 16; ++k, n = (n + 37) & 0x3F) {
        numbers.push_back(uint8_t(n));
        put16(results, n * n);
        total = (total + n * n) & 0xFFFF;
        largest = n * n > largest ? n * n : largest;
    }
    put16(results, total);
    put16(results, largest);
    uint32_t table = label(r, labels, "NUMBERS"), looptop = label(r, labels, "LOOPTOP");
    if (r.failures) return 1;
    expect_bytes(r, "the table NUMBERS in the image", {rom.begin() + (table & 0x7FFF), rom.begin() + (table & 0x7FFF) + 16},
                 numbers);

    retro::Host host;
    if (!boot(r, host, dir + "/demo.sfc", 60)) return 1;
    expect_bytes(r, "the coprocessor's RAM (cartridge RAM $0000)", host.read(retro::Region::cartridge_ram, 0, results.size()),
                 results);
    expect_bytes(r, "the 65816's copy of it (work RAM $0100)", host.read(retro::Region::work_ram, 0x100, results.size()),
                 results);
    // R1 ends past the last square, R3 and R4 hold the sum and the largest square, R5 and R6
    // the same read back from RAM, R12 the exhausted loop count, R13 the loop's address and R14
    // the byte after the table.  The other registers are not set by the program.
    std::vector<uint8_t> regs = host.read(retro::Region::work_ram, 0x140, 32);
    struct Reg {
        unsigned n, value;
    } want_regs[] = {{1, 0x20}, {3, total}, {4, largest}, {5, total}, {6, largest},
                     {12, 0}, {13, looptop & 0xFFFF}, {14, (table + 16) & 0xFFFF}};
    for (const Reg& w : want_regs) {
        std::vector<uint8_t> want;
        put16(want, w.value);
        std::vector<uint8_t> got;
        if (regs.size() == 32) got = {regs[2 * w.n], regs[2 * w.n + 1]};
        expect_bytes(r, ("the 65816's copy of R" + std::to_string(w.n)).c_str(), got, want);
    }
    expect_bytes(r, "the 65816's verdict (work RAM $0160)", host.read(retro::Region::work_ram, 0x160, 1), {0x01});
    expect_bytes(r, "the picture's colour (green)", centre_colour(host.last_frame()), {0x00, 0xFF, 0x00});
    if (!retro::write_png(r.work + "/demo.png", host.last_frame())) fail(r, "cannot write " + r.work + "/demo.png");
    return r.failures ? 1 : 0;
}

// The example's symbol file, written by mapsym from the merged MAP file, holds every public
// symbol that the linker itself reports (-S) with the same address, and the header's
// checksum is right.  Needs no emulator.
int files(Run& r) {
    if (!sh(r, "sh " + quote(r.src + "/demo.sh") + " " + quote(r.bin) + " " + quote(r.work + "/demo"))) return 1;
    std::string dir = r.work + "/demo";
    if (!sh(r, "cd demo && " + quote(r.bin + "/veldor") + " -S start cop_run kernel tables header > publics.txt && " +
                   quote(r.bin + "/romsum") + " -c demo.sfc"))
        return 1;
    std::map<std::string, uint32_t> labels = read_sym(r, dir + "/demo.sym");
    std::ifstream in(dir + "/publics.txt");
    std::string line;
    int publics = 0;
    while (std::getline(in, line)) {
        char name[128];
        unsigned long value;
        if (std::sscanf(line.c_str(), "FILE: %*s -- SYMBOL: %127s -- VALUE: %lx", name, &value) != 2) continue;
        ++publics;
        auto it = labels.find(name);
        if (it == labels.end())
            fail(r, std::string("demo.sym lacks the public ") + name);
        else if (it->second != value)
            fail(r, std::string("demo.sym gives ") + name + " another address than the linker");
    }
    if (publics < 7) fail(r, "the linker reported " + std::to_string(publics) + " publics, not the example's 7");
    return r.failures ? 1 : 0;
}

int usage() {
    std::fputs("usage: emu_test smoke|demo|files --bin DIR --src DIR [--core FILE] [--work DIR]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string test = argv[1];
    Run r;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--bin") r.bin = argv[i + 1];
        else if (opt == "--src") r.src = argv[i + 1];
        else if (opt == "--core") r.core = argv[i + 1];
        else if (opt == "--work") r.work = argv[i + 1];
        else return usage();
    }
    if ((test != "smoke" && test != "demo" && test != "files") || r.bin.empty() || r.src.empty() || argc % 2 != 0) return usage();
    // The build runs in the work directory: make the directories absolute.
    for (std::string* d : {&r.bin, &r.src}) {
        char full[4096];
        if (realpath(d->c_str(), full)) *d = full;
    }
    if (r.core.empty() && test != "files") r.core = retro::find_core();
    if (r.core.empty() && test != "files") {
        const char* ci = std::getenv("CI");
        std::printf("emulator test %s %s: no libretro core that emulates the console with its "
                    "graphics coprocessor is installed (Debian: apt-get install "
                    "libretro-bsnes-mercury-performance)\n",
                    test.c_str(), ci && *ci ? "FAILED" : "SKIPPED");
        return ci && *ci ? 1 : 77;
    }
    if (r.work.empty()) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return 1;
        r.work = std::string(cwd) + "/emu_" + test;
    }
    std::system(("rm -rf " + quote(r.work)).c_str());
    if (mkdir(r.work.c_str(), 0777) != 0) {
        std::printf("cannot create %s\n", r.work.c_str());
        return 1;
    }
    int status = test == "smoke" ? smoke(r) : test == "demo" ? demo(r) : files(r);
    std::printf("%s test %s%s%s: %s\n", test == "files" ? "example" : "emulator", test.c_str(),
                r.core.empty() ? "" : " with ", r.core.c_str(), status ? "FAILED" : "passed");
    return status;
}
