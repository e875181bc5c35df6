// Runs one assembly in-process over a host that keeps the console output, and keeps the
// assembler for inspection.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "asm.h"

namespace test_support {

// Assembly does its whole job in the constructor: it writes the source to a temporary t.asm,
// assembles it and deletes the folder. Tests then read the results from status, host.out, a and
// code().
class CapturingHost : public Host {
public:
    CapturingHost() : Host(HostVariant::Standard) {}
    std::string out;
    void write_console(const void* data, size_t n) override { out.append(static_cast<const char*>(data), n); }
};

struct Assembly {
    // Declared before a, so that host and variant are destroyed after the assembler built on them.
    CapturingHost host;
    Variant variant{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    std::unique_ptr<Assembler> a;
    int status = 0;

    // Passing args replaces the default option instead of adding to it; the source path is
    // appended last.
    explicit Assembly(const std::string& source, std::vector<std::string> args = {"-e__notitle"}) {
        char dir[] = "/tmp/torvax-unit-XXXXXX";
        EXPECT_NE(mkdtemp(dir), nullptr);
        std::string name = std::string(dir) + "/t.asm";
        std::ofstream(name) << source;
        a = std::make_unique<Assembler>(host, variant);
        args.push_back(name);
        status = run_assembly(*a, args);
        host.flush();
        std::system(("rm -rf " + std::string(dir)).c_str());
    }
    // The code bytes of the first ORG'd block.
    std::vector<uint8_t> code() const {
        for (const ObjBlock& b : a->image.blocks)
            if (b.kind & BK_CODE) {
                // b.code is an offset into the buffer that b.buffer selects.
                const uint8_t* p = a->image.buffers[b.buffer].get() + b.code;
                return std::vector<uint8_t>(p, p + b.length);
            }
        // No code block gives an empty vector.
        return {};
    }
};

}  // namespace test_support
