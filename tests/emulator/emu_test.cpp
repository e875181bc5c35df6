// Boots cartridges built by this tool chain in an independent emulator of the console (a
// libretro core, through the headless frontend of retro_host) and checks what they computed.
//
//   emu_test smoke --bin DIR --src DIR     the 65816-only cartridge tests/emulator/smoke.asm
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
    // The core reports its loading on the standard error stream; keep it for failures only.
    std::fflush(stderr);
    int saved = dup(2);
    std::string core_log = r.work + "/core.log";
    std::FILE* log = std::fopen(core_log.c_str(), "w");
    if (log) dup2(fileno(log), 2);
    bool ok = host.open_core(r.core) && host.load_rom(rom, rom_path);
    if (ok) host.run_frames(frames);
    std::fflush(stderr);
    if (saved >= 0) dup2(saved, 2), close(saved);
    if (log) std::fclose(log);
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

int usage() {
    std::fputs("usage: emu_test smoke --bin DIR --src DIR [--core FILE] [--work DIR]\n", stderr);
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
    if (test != "smoke" || r.bin.empty() || r.src.empty() || argc % 2 != 0) return usage();
    if (r.core.empty()) r.core = retro::find_core();
    if (r.core.empty()) {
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
    int status = smoke(r);
    std::printf("emulator test %s with %s: %s\n", test.c_str(), r.core.c_str(), status ? "FAILED" : "passed");
    return status;
}
