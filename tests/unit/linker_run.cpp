// Whole links run in-process: block pieces, large extern sections, the streamed image, the
// download hand-off and the break flag; and one link of the program itself, interrupted.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "temp_files.h"
#include "kob.h"
#include "linker.h"
#include "tokens.h"

namespace {

const uint8_t REF0[] = {0x80, 0, 0, 0, 0, 0, 0, 0};  // the record's first name

struct LinkResult {
    int status = 0;
    std::string out;
};

LinkResult link(const std::vector<std::string>& args, Sender* sender = nullptr, volatile std::sig_atomic_t* flag = nullptr) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    Linker L;
    L.out = f;
    L.sender = sender;
    L.breakflag = flag;
    LinkResult r;
    r.status = run_veldor(L, args);
    std::fclose(f);
    r.out.assign(buf, len);
    std::free(buf);
    return r;
}

// An object of one code block with the given bytes and extern records.
std::vector<uint8_t> object(uint32_t pos, const std::vector<uint8_t>& code, const std::vector<uint8_t>& externs = {},
                            const std::vector<std::pair<std::string, uint32_t>>& pubs = {}) {
    std::vector<uint8_t> o;
    kob::put_header(o, 1);
    kob::put_code_block(o, pos, uint32_t(code.size()));
    o.insert(o.end(), code.begin(), code.end());
    for (const auto& p : pubs) kob::put_public(o, p.first, p.second);
    kob::put_public_end(o);
    o.insert(o.end(), externs.begin(), externs.end());
    if (!externs.empty()) kob::put_extern_end(o);
    return o;
}

void word_ref(std::vector<uint8_t>& ext, const std::string& name, uint32_t mempos, uint16_t line = 1) {
    kob::put_extern(ext, {name}, line, REF0, sizeof REF0, mempos, tok::FR_DOWORD);
}

TEST(LinkerRun, LongBlocksArePiecesAndFieldsCrossThem) {
    TempDir d;
    std::vector<uint8_t> code(70000, 0xEA), ext;
    word_ref(ext, "V", 0x17FFE);  // field at 0x17FFF and 0x18000: the last byte of piece 1, the first of piece 2
    word_ref(ext, "V", 0x1FFFF);  // field at 0x20000 and 0x20001, at the start of piece 3
    write_file(d / "a.KOB", object(0x10000, code, ext, {{"V", 0x123456}}));
    LinkResult r = link({"-R", "-O", d / "rom.bin", d / "a"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::string a = d / "a.KOB";
    EXPECT_NE(r.out.find("FILE: " + a + " -- ROMPOS:  2:   0 -- LENGTH: 8000 -- GAP: 0       \n"
                         "FILE: " + a + " -- ROMPOS:  3:8000 -- LENGTH: 8000 -- GAP: 0       \n"
                         "FILE: " + a + " -- ROMPOS:  4:   0 -- LENGTH: 1170 -- GAP: 0       \n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("overlap"), std::string::npos);
    std::vector<uint8_t> rom = read_file(d / "rom.bin");
    ASSERT_EQ(rom.size(), 0x10000u + 70000);
    EXPECT_EQ(rom[0x17FFE], 0xEA);
    EXPECT_EQ(rom[0x17FFF], 0x56);
    EXPECT_EQ(rom[0x18000], 0x34);
    EXPECT_EQ(rom[0x18001], 0xEA);
    EXPECT_EQ(rom[0x20000], 0x56);
    EXPECT_EQ(rom[0x20001], 0x34);
    EXPECT_EQ(rom[0xFFFF], 0xFF);
}

TEST(LinkerRun, ExternSectionsAcrossChunks) {
    TempDir d;
    // 8000 records of 19 bytes: about 152 000 bytes, three chunks, records across both boundaries.
    std::vector<uint8_t> code(8000 * 2, 0), ext;
    for (uint32_t i = 0; i < 8000; ++i) word_ref(ext, "NAME", 0x8000 + 2 * i - 1, uint16_t(i));
    write_file(d / "a.KOB", object(0x8000, code, ext, {{"NAME", 0xBEEF}}));
    LinkResult r = link({"-O", d / "rom.bin", d / "a"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Externs: 8000 "), std::string::npos) << r.out;
    std::vector<uint8_t> rom = read_file(d / "rom.bin");
    ASSERT_EQ(rom.size(), 0x8000u + code.size());
    for (size_t i = 0; i < 8000; ++i) {
        ASSERT_EQ(rom[0x8000 + 2 * i], 0xEF) << i;
        ASSERT_EQ(rom[0x8000 + 2 * i + 1], 0xBE) << i;
    }
}

TEST(LinkerRun, FaultyRecordsAreErrorsOfTheRecord) {
    TempDir d;
    std::vector<uint8_t> ext;
    // More names than the table holds.
    std::vector<std::string_view> many(300, "N");
    kob::put_extern(ext, many, 7, REF0, sizeof REF0, 0x8000, tok::FR_DOWORD);
    word_ref(ext, "N", 0x8000, 8);  // still processed after it
    // Pad to just before the first chunk boundary, then a record far longer than the overlap.
    while (ext.size() < EXTERN_CHUNK - 100) word_ref(ext, "N", 0x8000, 9);
    // N+0+0+... with 300 additions: 1800 bytes of tokens.
    std::vector<uint8_t> sum(REF0, REF0 + 6);
    for (int i = 0; i < 300; ++i) sum.insert(sum.end(), {0x01, 0x0C, 0, 0, 0, 0});
    sum.insert(sum.end(), {0, 0});
    kob::put_extern(ext, {"N"}, 10, sum.data(), sum.size(), 0x8000, tok::FR_DOWORD);
    word_ref(ext, "N", 0x8000, 11);
    ext.resize(ext.size() + EXTERN_CHUNK, 0);  // a second chunk, so the record is cut by the chunk, not the file
    write_file(d / "a.KOB", object(0x8000, {0, 0, 0}, ext, {{"N", 0x4321}}));
    LinkResult r = link({d / "a"});
    EXPECT_EQ(r.status, 1);
    std::string a = d / "a.KOB";
    EXPECT_NE(r.out.find("Error: More than 256 names in one extern record in file: " + a + " (7).\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Error: Extern record runs more than 1024 bytes past a chunk boundary in file: " + a + " (10).\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("(11)"), std::string::npos) << "the file's records cannot be followed past that record";
}

// Records every piece handed to the download.
struct RecordingSender : Sender {
    std::vector<size_t> pieces;
    std::vector<uint8_t> bytes;
    SendTarget target;
    int started = 0, finished = 0;
    bool start(const SendTarget& t, std::string&) override {
        target = t;
        ++started;
        return true;
    }
    void sendblock(const uint8_t* data, uint16_t count) override {
        pieces.push_back(count);
        bytes.insert(bytes.end(), data, data + count);
    }
    bool finish(std::string&) override {
        ++finished;
        return true;
    }
};

TEST(LinkerRun, DownloadReceivesTheFileBytesInTheSamePieces) {
    TempDir d;
    write_file(d / "a.KOB", object(0, {1, 2, 3}));
    write_file(d / "b.KOB", object(2503, {9, 8}));
    RecordingSender s;
    LinkResult r = link({"-B1", "-D", "-T21", "-A2", "-Y", "-O", d / "rom.bin", d / "a", d / "b"}, &s);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Sending & Writing Image.\n"), std::string::npos);
    EXPECT_EQ(s.pieces, (std::vector<size_t>{3, 1024, 1024, 452, 2}));
    EXPECT_EQ(s.bytes, read_file(d / "rom.bin"));
    EXPECT_EQ(s.started, 1);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.target.rtype, 0x21);
    EXPECT_TRUE(s.target.ADSmode && s.target.ADScicflag);
    EXPECT_EQ(s.target.ADSsuperchild, 2);
    EXPECT_EQ(s.target.hubcard, 1);
}

TEST(LinkerRun, OneByteBlockIsRefusedOnlyThroughThePrinterPort) {
    TempDir d;
    write_file(d / "a.KOB", object(0x1234, {7}));
    RecordingSender p;
    LinkResult r = link({"-D", "-P3BC", d / "a"}, &p);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error: (" + (d / "a.KOB") +
                         ") Block of 1 byte cannot be downloaded to the printer port.\nRectification: add a couple of "
                         "bytes at rom location: 1234.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(p.target.portad, 0x3BC);
    EXPECT_EQ(p.finished, 1);  // the download is still closed
    RecordingSender c;
    r = link({"-P", "-F", "-D", d / "a"}, &c);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(c.bytes.size(), 0x1235u);
}

TEST(LinkerRun, ManyObjectsIntoAMultiMegabyteRom) {
    TempDir d;
    std::vector<std::string> args = {"-O", d / "rom.bin"};
    for (int i = 0; i < 256; ++i) {
        std::vector<uint8_t> code(4096, uint8_t(i)), ext;
        // Each object refers to the next object's public.
        word_ref(ext, "P" + std::to_string((i + 1) % 256), uint32_t(i) * 32768);
        std::string name = "o" + std::to_string(i);
        write_file(d / (name + ".KOB"), object(uint32_t(i) * 32768, code, ext, {{"P" + std::to_string(i), uint32_t(i)}}));
        args.push_back(d / name);
    }
    auto t0 = std::chrono::steady_clock::now();
    LinkResult r = link(args);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_LT(secs, 10.0);
    std::vector<uint8_t> rom = read_file(d / "rom.bin");
    ASSERT_EQ(rom.size(), 255u * 32768 + 4096);
    EXPECT_EQ(rom[5 * 32768 + 1], 6);
    EXPECT_EQ(rom[5 * 32768 + 3], 5);
    EXPECT_EQ(rom[5 * 32768 + 4096], 0xFF);
    EXPECT_NE(r.out.find("Rom Size: 8164K"), std::string::npos) << r.out;
}

TEST(LinkerRun, GapsDoNotCostMemory) {
    TempDir d;
    write_file(d / "a.KOB", object(0, {1}));
    write_file(d / "b.KOB", object(0x40000000, {2}));  // a 1 GB gap
    rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    LinkResult r = link({"-O", "/dev/null", d / "a", d / "b"});
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak resident set grew by KB";
}

// The names of the files in `dir`, sorted.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* dp = opendir(dir.c_str())) {
        while (dirent* e = readdir(dp))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(dp);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An interrupted link fails with the status of a process ended by SIGINT, and leaves neither a
// ROM file nor the temporary file it was written to.
TEST(LinkerRun, BreakStopsTheRunWithStatus130) {
    TempDir d;
    write_file(d / "a.KOB", object(0, {1}));
    volatile std::sig_atomic_t flag = 1;
    LinkResult r = link({"-O", d / "rom.bin", d / "a"}, nullptr, &flag);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.out, "Veldor KVX v1.08x\n\nConstructing Rom Image.\nCtrl-C or Break pressed during processing.\n");
    EXPECT_EQ(files_in(d.path), std::vector<std::string>{"a.KOB"});
}

TEST(LinkerRun, TwoRunsInOneProcessAgree) {
    TempDir d;
    std::vector<uint8_t> ext;
    word_ref(ext, "W", 0);
    write_file(d / "a.KOB", object(0, {0, 0, 0}, ext, {{"W", 0x1234}}));
    LinkResult one = link({"-S", "-R", "-L", "4", d / "a"});
    LinkResult two = link({"-S", "-R", "-L", "4", d / "a"});
    EXPECT_EQ(one.status, 0);
    auto strip = [](std::string s) { return s.substr(0, s.find("| Hash")); };  // memory figures differ
    EXPECT_EQ(strip(one.out), strip(two.out));
}

}  // namespace

namespace {

std::vector<uint8_t> rich_object(size_t& publics_end) {
    std::vector<uint8_t> o;
    kob::put_header(o, 3, kob::VERSION_FILELIST);
    kob::put_code_block(o, 0x10, 8);
    o.insert(o.end(), 8, 0xEA);
    kob::put_binary_block(o, 0x20, 0, 0, "none.bin");
    kob::put_code_block(o, 0x30, 4);
    o.insert(o.end(), 4, 0x00);
    kob::put_public(o, "P", 0x1234);
    kob::put_public_end(o);
    publics_end = o.size();
    kob::put_name_list(o, {"s.asm"});
    const uint8_t two[] = {0x80, 0, 0, 0, 0, 0, 0x81, 0x0C, 1, 0, 0, 0, 0, 0};
    kob::put_extern(o, {"P", "P"}, 3, two, sizeof two, 0x10, tok::FR_DOWORD);
    kob::put_extern(o, {"P"}, 4, REF0, sizeof REF0, 0x30, tok::FR_DODBYTE);
    kob::put_extern_end(o);
    return o;
}

TEST(LinkerRun, CutObjectsAreRefusedAndNeverOverread) {
    TempDir d;
    size_t publics_end = 0;
    std::vector<uint8_t> full = rich_object(publics_end);
    for (size_t n = 0; n < full.size(); ++n) {
        write_file(d / "a.KOB", std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
        LinkResult r = link({"-R", "-S", "-O", d / "rom.bin", d / "a"});
        if (n < publics_end) {
            EXPECT_EQ(r.status, 1) << n << "\n" << r.out;
            EXPECT_TRUE(r.out.find("is damaged") != std::string::npos || r.out.find("not KOBJ") != std::string::npos)
                << n << "\n" << r.out;
        } else {
            EXPECT_LE(r.status, 1) << n;
        }
    }
    write_file(d / "a.KOB", full);
    LinkResult r = link({"-O", d / "rom.bin", d / "a"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<uint8_t> rom = read_file(d / "rom.bin");
    ASSERT_EQ(rom.size(), 0x34u);
    EXPECT_EQ(rom[0x11], 0x68);  // P + P = 0x2468
    EXPECT_EQ(rom[0x12], 0x24);
    EXPECT_EQ(rom[0x30], 0x34);
}

TEST(LinkerRun, DamagedBytesNeverBreakTheLinker) {
    TempDir d;
    size_t publics_end = 0;
    std::vector<uint8_t> full = rich_object(publics_end);
    uint32_t seed = 12345;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> o = full;
        for (int k = 1 + int(next() % 4); k; --k) o[next() % o.size()] = uint8_t(next());
        write_file(d / "a.KOB", o);
        LinkResult r = link({"-R", "-S", "-L", "1", d / "a"});  // no image: a damaged position may lie gigabytes out
        EXPECT_LE(r.status, 1) << i << "\n" << r.out;
        if (r.status == 0) {
            EXPECT_NE(r.out.find("| Publics:"), std::string::npos) << i;
        } else {
            EXPECT_NE(r.out.find("An Error occurred during processing.\n"), std::string::npos) << i;
        }
    }
}

}  // namespace

#ifdef VELDOR_PROGRAM
// A real Ctrl-C: the program waits for the words of a list file that is a FIFO, receives SIGINT
// there, stops and exits with 130, leaving no ROM file.  The FIFO's writer side is opened only once the program has
// opened it for reading, which it does after installing its handler.
TEST(LinkerRun, SigintDuringALinkExits130) {
    TempDir d;
    std::string fifo = d / "objs.lst", out = d / "out.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::FILE* o = std::freopen(out.c_str(), "w", stdout);
        if (o) execl(VELDOR_PROGRAM, "veldor", "-O", (d / "rom.bin").c_str(), ("@" + fifo).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int fd = -1, status = 0;
    while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
        ASSERT_EQ(errno, ENXIO);  // no reader yet
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended before it read its list";
        usleep(1000);
    }
    ASSERT_EQ(kill(pid, SIGINT), 0);
    close(fd);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    std::vector<uint8_t> text = read_file(out);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Veldor KVX v1.08x\n\nConstructing Rom Image.\nCtrl-C or Break pressed during processing.\n");
    // The ROM file was being written under a temporary name: neither it nor the name is left.
    EXPECT_EQ(files_in(d.path), (std::vector<std::string>{"objs.lst", "out.txt"}));
}
#endif
