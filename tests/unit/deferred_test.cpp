// Deferred values after the pass: what each patch kind stores, also when it reports an error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "asm.h"

namespace {

class CapturingHost : public Host {
public:
    CapturingHost() : Host(HostVariant::Standard) {}
    std::string out;
    void write_console(const void* data, size_t n) override { out.append(static_cast<const char*>(data), n); }
};

struct Assembly {
    CapturingHost host;
    Variant variant{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    std::unique_ptr<Assembler> a;
    int status = 0;

    explicit Assembly(const std::string& source) {
        char dir[] = "/tmp/torvax-unit-XXXXXX";
        EXPECT_NE(mkdtemp(dir), nullptr);
        std::string name = std::string(dir) + "/t.asm";
        std::ofstream(name) << source;
        a = std::make_unique<Assembler>(host, variant);
        status = run_assembly(*a, {"-e__notitle", name});
        host.flush();
        std::system(("rm -rf " + std::string(dir)).c_str());
    }
    // The code bytes of the first ORG'd block.
    std::vector<uint8_t> code() const {
        for (const ObjBlock& b : a->image.blocks)
            if (b.kind & BK_CODE) {
                const uint8_t* p = a->image.buffers[b.buffer].get() + b.code;
                return std::vector<uint8_t>(p, p + b.length);
            }
        return {};
    }
};

}  // namespace

TEST(Deferred, StoredBytesAfterRangeErrors) {
    Assembly r(" org 0,0\n dw big\n db big\n db neg\n dw neg\n dw 1,big\nbig = 70000\nneg = -1\n");
    EXPECT_EQ(r.status, 1);
    // A word that does not fit still stores its low 16 bits; a byte that does not fit stores nothing.
    EXPECT_EQ(r.code(), (std::vector<uint8_t>{0x70, 0x11, 0x00, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x70, 0x11}));
    EXPECT_EQ(r.a->ERRORS, 3u);
    EXPECT_NE(r.host.out.find("Error:"), std::string::npos);
}

TEST(Deferred, EveryFailingReferenceIsReported) {
    Assembly r(" org 0,0\n dw nope,gone\n dw nope/0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.host.out.find("(2), Can't find symbol \"NOPE\".\r\n"), std::string::npos) << r.host.out;
    EXPECT_NE(r.host.out.find("(2), Can't find symbol \"GONE\".\r\n"), std::string::npos) << r.host.out;
    EXPECT_NE(r.host.out.find("(3), Can't find symbol \"NOPE\".\r\n"), std::string::npos) << r.host.out;
}

TEST(Deferred, DivisionByZeroPatchesZeroWithoutMessage) {
    Assembly r(" org 0,0\n dw later/0,later\nlater = 5\n");
    EXPECT_EQ(r.status, 0) << r.host.out;
    EXPECT_EQ(r.code(), (std::vector<uint8_t>{0x00, 0x00, 0x05, 0x00}));
}

TEST(Deferred, TwoRunsInOneProcessAgree) {
    const char* src = " org $8000,0\nx db 1,<x,<later,later\nlater\n";
    Assembly r1(src), r2(src);
    EXPECT_EQ(r1.code(), (std::vector<uint8_t>{0x01, 0x00, 0x04, 0x00}));
    EXPECT_EQ(r1.code(), r2.code());
    EXPECT_EQ(r1.a->ERRORS, 1u);  // later, $8004, is no byte
    EXPECT_EQ(r2.a->ERRORS, 1u);
}
