// Console output that cannot be written fails a run that would otherwise succeed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "asm.h"
#include "linker.h"

namespace {

// Both tests run a program with an output that refuses bytes and compare the exit status with that
// of the same run on a working output, which must be 0. The assembler gets its failures from
// FullDiskHost, where refuse selects the handles that fail. The linker writes to a stdio stream
// instead, so its test hands it a custom stream.
enum class Refuse { Nothing, Stdout, Files };

// A host that refuses the writes to its standard output, or to every file, as a full disk does.
class FullDiskHost : public Host {
public:
    FullDiskHost() : Host(HostVariant::Standard) {}
    Refuse refuse = Refuse::Nothing;
    bool write_bytes(int h, const void* buf, size_t n) override {
        if (h == 1 && refuse == Refuse::Stdout) return false;
        if (h != 1 && refuse == Refuse::Files) return false;
        // Handle 1 reports success without writing, which keeps the console text out of the test's
        // own output; other handles really write.
        return h == 1 || Host::write_bytes(h, buf, n);
    }
};

int assemble(Refuse refuse, const std::string& source, bool& failed) {
    char dir[] = "/tmp/torvax-console-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string name = std::string(dir) + "/t.asm";
    std::ofstream(name) << source;
    FullDiskHost host;
    host.refuse = refuse;
    const Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    int status = run_torvax({"-e__notitle", "-p" + std::string(dir) + "/copy.txt", name}, host, v);
    // Read before host goes out of scope, so a caller can check lost output apart from the status.
    failed = host.output_failed();
    EXPECT_EQ(0, std::system(("rm -rf " + std::string(dir)).c_str()));
    return status;
}

ssize_t refuse_write(void*, const char*, size_t) { return -1; }

}  // namespace

TEST(ConsoleOutput, AnAssemblyWhoseConsoleOutputIsLostFails) {
    bool failed = false;
    EXPECT_EQ(assemble(Refuse::Stdout, " nop\n", failed), 1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(assemble(Refuse::Files, " nop\n", failed), 1);  // the -p copy
    EXPECT_TRUE(failed);
    EXPECT_EQ(assemble(Refuse::Nothing, " nop\n", failed), 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(assemble(Refuse::Stdout, " bogus\n", failed), 1);  // already a failure
}

TEST(ConsoleOutput, ALinkWhoseConsoleOutputIsLostFails) {
    cookie_io_functions_t io = {};
    io.write = refuse_write;
    std::FILE* f = fopencookie(nullptr, "w", io);
    ASSERT_NE(f, nullptr);
    Linker L;
    L.out = f;
    EXPECT_EQ(run_veldor(L, {"-I"}), 1);
    // Closing comes after the status is taken, so a short output still in the stdio buffer must
    // have been flushed and checked within the run.
    std::fclose(f);
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* m = open_memstream(&buf, &len);
    Linker ok;
    ok.out = m;
    EXPECT_EQ(run_veldor(ok, {"-I"}), 0);
    // open_memstream sets buf on a flush or close and leaves it to the caller, so the free has to
    // follow the close.
    std::fclose(m);
    std::free(buf);
}
