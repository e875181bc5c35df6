// Coverage-guided fuzzing of the assembler: each input is a main source file, assembled with
// the linkable file, symbol listing and MAP file requested.  Build with clang:
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON && cmake --build build-fuzz
//   mkdir -p /tmp/corpus && cp tests/asm65816/*.asm examples/*.asm /tmp/corpus/
//   build-fuzz/bin/fuzz_torvax -max_len=4096 /tmp/corpus
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "asm.h"

namespace {

class QuietHost : public Host {
public:
    QuietHost() : Host(HostVariant::Standard) {}
    void write_console(const void*, size_t) override {}
};

std::string work_dir() {
    static const std::string dir = [] {
        char t[] = "/tmp/torvax-fuzz-XXXXXX";
        return std::string(mkdtemp(t) ? t : "/tmp");
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = work_dir();
    if (chdir(dir.c_str()) != 0) return 0;
    {
        std::ofstream f("main.asm", std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    QuietHost host;
    Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    auto a = std::make_unique<Assembler>(host, v);
    run_assembly(*a, {"-e__notitle", "-vout.kob", "-xout.sym", "-z", "main.asm"});
    host.flush();
    return 0;
}
