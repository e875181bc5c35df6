// The download to the development hardware, recorded: every port write and read of each start
// and finish sequence, the block transfer on both transports, unanswered handshakes, failing
// and missing ports, and the cost of a large image.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "temp_files.h"
#include "kob.h"
#include "linker.h"
#include "sender/download.h"

// Counts every allocation of this test program, so that a test can show that a transfer makes
// none.  The replacements pair malloc with free throughout; the compiler cannot see that
// across inlined library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> allocations{0};
}
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The forms that return null are replaced too: the standard library frees their memory with the
// plain delete (a stable sort's temporary buffer), which must match the allocator that made it.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The expected traffic, written from the wire description of each primitive.
struct Seq {
    std::vector<PortOp> ops;
    Seq& w(unsigned port, unsigned v) {
        ops.push_back({true, uint16_t(port), uint8_t(v)});
        return *this;
    }
    Seq& r(unsigned port, unsigned v, uint32_t times = 1) {
        for (uint32_t i = 0; i < times; ++i) ops.push_back({false, uint16_t(port), uint8_t(v)});
        return *this;
    }
};

using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

// PAT1 as the hardware expects it, register 0x04 carrying the ROM type.
Pairs pat1(uint8_t rtype) {
    return {{0x01, 0x00}, {0x02, 0x00}, {0x03, 0x00}, {0x04, rtype}, {0x07, 0x00}, {0x14, 0x00}, {0x15, 0x00},
            {0x16, 0x00}, {0x17, 0x00}, {0x10, 0xFD}, {0x11, 0x7F}, {0x12, 0xFF}, {0x13, 0x00}, {0x06, 0xFF},
            {0x0E, 0xFF}, {0x0F, 0xFF}, {0x1E, 0xFF}, {0x1F, 0xFF}, {0x18, 0xFE}, {0x19, 0xFF}, {0x1A, 0xFF},
            {0x1B, 0xFF}, {0x1C, 0xFF}, {0x1D, 0xFF}, {0x0C, 0x00}, {0x0D, 0x01}};
}
const Pairs SC2_START = {{0xFE, 0x00}, {0x02, 0x00}, {0x03, 0x00}, {0x04, 0x00}, {0x05, 0x00}};
const Pairs SC2_FINISH = {{0xFE, 0x00}, {0xFF, 0x00}};

// The printer port at `base`, control values from `b`; every handshake answered at once.
struct Lpt {
    Seq& s;
    unsigned base, b;
    void com(unsigned c, uint32_t unanswered = 0) {
        s.w(base, c).w(base + 2, b + 2).w(base + 2, b + 3).r(base + 1, 0x40, unanswered);
        if (unanswered < PBTIMEOUT) s.r(base + 1, 0x00);
        s.w(base + 2, b + 2).w(base + 2, b);
    }
    void byte(unsigned v, uint32_t unanswered = 0) {
        s.w(base, v).w(base + 2, b + 1).r(base + 1, 0x40, unanswered);
        if (unanswered < PBTIMEOUT) s.r(base + 1, 0x00);
        s.w(base + 2, b);
    }
    void pattern(const Pairs& p) {
        for (auto [reg, val] : p) com(reg), byte(val);
    }
    void ss0x(unsigned v) { s.w(base, v).w(base + 2, 0x0C).w(base + 2, 0x0D).w(base + 2, 0x0C).w(base + 2, 0x04); }
    void ss1x(unsigned v) { s.w(base, v).w(base + 2, 0x00).w(base + 2, 0x01).w(base + 2, 0x00).w(base + 2, 0x04); }
    void block(const std::vector<uint8_t>& bytes) {
        for (uint8_t x : bytes) s.w(base, x).w(base + 2, b + 1).w(base + 2, b);
    }
};

// The Hubcard at `base`, control values from `b`.
struct Card {
    Seq& s;
    unsigned base, b;
    void com(unsigned c) { s.w(base + 1, b + 0x12).w(base, c).w(base + 1, b + 0x10); }
    void byte(unsigned v) { s.w(base + 1, b + 0x10).w(base, v); }
    void pattern(const Pairs& p) {
        for (auto [reg, val] : p) com(reg), byte(val);
    }
    void ss0x(unsigned v) { s.w(base + 1, 0x1C).w(base, v).w(base + 1, 0x14); }
    void ss1x(unsigned v) { s.w(base + 1, 0x10).w(base, v).w(base + 1, 0x14); }
    void block(const std::vector<uint8_t>& bytes) {
        s.w(base + 1, b + 0x10);
        for (uint8_t x : bytes) s.w(base, x);
    }
};

std::string show(const PortOp& o) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c %04X %02X", o.write ? 'W' : 'R', unsigned(o.port), unsigned(o.value));
    return buf;
}

// "" when the traffic is as expected, else where it first differs.
std::string compare(const std::vector<PortOp>& want, const std::vector<PortOp>& got) {
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    if (i == want.size() && i == got.size()) return "";
    return "access " + std::to_string(i) + " of " + std::to_string(want.size()) + " expected: want " +
           (i < want.size() ? show(want[i]) : "nothing more") + ", got " + (i < got.size() ? show(got[i]) : "nothing more");
}

// An object with code blocks at the given positions.
std::vector<uint8_t> object(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& blocks) {
    std::vector<uint8_t> o;
    kob::put_header(o, uint16_t(blocks.size()));
    for (const auto& [pos, code] : blocks) {
        kob::put_code_block(o, pos, uint32_t(code.size()));
        o.insert(o.end(), code.begin(), code.end());
    }
    kob::put_public_end(o);
    return o;
}

// A link whose download goes into a recording.
struct Bench {
    TempDir dir;
    Recording rec;
    RecordingPorts ports{rec};
    HardwareSender sender{ports};
    std::string out;
    int link(std::vector<std::string> args) {
        for (auto& a : args)
            if (a == "a" || a == "rom.bin") a = dir / a;
        char* buf = nullptr;
        size_t len = 0;
        std::FILE* f = open_memstream(&buf, &len);
        Linker L;
        L.out = f;
        L.sender = &sender;
        int status = run_veldor(L, args);
        std::fclose(f);
        out.assign(buf, len);
        std::free(buf);
        return status;
    }
};

// The image of the row tests: a 3-byte block, a 2-byte gap and a 2-byte block, so pieces of
// odd and even length and a filler piece.
const std::vector<uint8_t> IMAGE = {0xA9, 0x01, 0x60, 0xFF, 0xFF, 0x8D, 0x00};
std::vector<uint8_t> image_object() { return object({{0, {0xA9, 0x01, 0x60}}, {5, {0x8D, 0x00}}}); }

template <class T>
void pieces(T& t) {
    t.block({0xA9, 0x01, 0x60});
    t.block({0xFF, 0xFF});
    t.block({0x8D, 0x00});
}

struct Row {
    const char* name;
    std::vector<std::string> args;
    const char* opened;
    void (*expect)(Seq&);
};

// One row per target and transport of the start and finish sequences.
const Row ROWS[] = {
    {"ROM emulator through the card (the default)", {"-D", "a"}, "card 0x290",
     [](Seq& s) {
         Card c{s, 0x290, 0};
         c.pattern(pat1(0x7D));
         c.com(0x00);
         pieces(c);
         c.com(0x0D), c.byte(0xFF), c.com(0x0D), c.byte(0x00), c.com(0x05);
     }},
    {"ROM emulator through the card at -F300 with ROM type 21", {"-D", "-T21", "-F300", "a"}, "card 0x300",
     [](Seq& s) {
         Card c{s, 0x300, 0};
         c.pattern(pat1(0x21));
         c.com(0x00);
         pieces(c);
         c.com(0x0D), c.byte(0xFF), c.com(0x0D), c.byte(0x00), c.com(0x05);
     }},
    {"ROM emulator through the system's first parallel port, whatever -P says", {"-D", "-P3BC", "-T5", "a"},
     "printer 0x278",
     [](Seq& s) {
         Lpt p{s, 0x278, 0};
         p.com(0x00);
         p.pattern(pat1(0x05));
         p.com(0x00);
         pieces(p);
         p.com(0x0D), p.byte(0x00), p.com(0x05);
     }},
    {"SuperChild1 through the printer port at 0x3BC", {"-D", "-P3BC", "-A1", "a"}, "printer 0x3BC",
     [](Seq& s) {
         Lpt p{s, 0x3BC, 4};
         p.ss0x(0x00), p.ss1x(0x00);
         p.pattern(pat1(0x7D));
         p.com(0x00);
         pieces(p);
         p.com(0x0D), p.byte(0x00), p.com(0x05);
     }},
    {"SuperChild1 through the printer port, secondary CIC", {"-A1", "-Y", "-P", "-D", "-T21", "a"}, "printer 0x378",
     [](Seq& s) {
         Lpt p{s, 0x378, 4};
         p.ss0x(0x80), p.ss1x(0x00);
         p.pattern(pat1(0x21));
         p.com(0x00);
         pieces(p);
         p.com(0x0D), p.byte(0x00), p.com(0x05);
     }},
    {"SuperChild1 through the card", {"-D", "-A1", "a"}, "card 0x290",
     [](Seq& s) {
         Card c{s, 0x290, 4};
         c.ss0x(0x00), c.ss1x(0x00);
         c.pattern(pat1(0x7D));
         c.com(0x00);
         pieces(c);
         c.com(0x0D), c.byte(0x00), c.com(0x05);
     }},
    {"SuperChild1 through the card, secondary CIC", {"-D", "-A1", "-Y", "-P", "-F2A0", "a"}, "card 0x2A0",
     [](Seq& s) {
         Card c{s, 0x2A0, 4};
         c.ss0x(0x80), c.ss1x(0x00);
         c.pattern(pat1(0x7D));
         c.com(0x00);
         pieces(c);
         c.com(0x0D), c.byte(0x00), c.com(0x05);
     }},
    {"SuperChild2 through the printer port", {"-D", "-A2", "-P", "a"}, "printer 0x378",
     [](Seq& s) {
         Lpt p{s, 0x378, 4};
         p.ss0x(0x00), p.ss1x(0x08);
         p.pattern(SC2_START);
         p.com(0x00);
         pieces(p);
         p.pattern(SC2_FINISH);
         p.ss1x(0x00);
     }},
    {"SuperChild2 through the printer port, secondary CIC", {"-D", "-A2", "-Y", "-P3BC", "a"}, "printer 0x3BC",
     [](Seq& s) {
         Lpt p{s, 0x3BC, 4};
         p.ss0x(0x80), p.ss1x(0x08);
         p.pattern(SC2_START);
         p.com(0x00);
         pieces(p);
         p.pattern(SC2_FINISH);
         p.ss1x(0x00);
     }},
    {"SuperChild2 through the card, secondary CIC", {"-D", "-A2", "-Y", "a"}, "card 0x290",
     [](Seq& s) {
         Card c{s, 0x290, 4};
         c.ss0x(0x80), c.ss1x(0x08);
         c.pattern(SC2_START);
         c.com(0x00);
         pieces(c);
         c.pattern(SC2_FINISH);
         c.ss1x(0x00);
     }},
    {"SuperChild2 through the card", {"-D", "-A2", "a"}, "card 0x290",
     [](Seq& s) {
         Card c{s, 0x290, 4};
         c.ss0x(0x00), c.ss1x(0x08);
         c.pattern(SC2_START);
         c.com(0x00);
         pieces(c);
         c.pattern(SC2_FINISH);
         c.ss1x(0x00);
     }},
};

TEST(Download, EveryTargetAndTransportSendsItsSequence) {
    for (const Row& row : ROWS) {
        Bench b;
        b.rec.first_port = 0x278;
        write_file(b.dir / "a.KOB", image_object());
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), {"-O", "rom.bin"});
        ASSERT_EQ(b.link(args), 0) << row.name << "\n" << b.out;
        EXPECT_NE(b.out.find("Sending & Writing Image.\n"), std::string::npos) << row.name;
        EXPECT_EQ(b.rec.opened, std::vector<std::string>{row.opened}) << row.name;
        EXPECT_EQ(b.rec.open_now, 0) << row.name << ": the port is let go of";
        Seq want;
        row.expect(want);
        EXPECT_EQ(compare(want.ops, b.rec.ops), "") << row.name;
        EXPECT_EQ(read_file(b.dir / "rom.bin"), IMAGE) << row.name;
    }
}

// The primitives, spelled out access by access.
TEST(Download, PrimitivesOnTheWire) {
    Recording rec;
    RecordingPorts ports(rec);
    std::string why;
    auto lpt = ports.open_printer(0x378, why);
    Download d;
    d.port = lpt.get();
    d.t.ADSmode = true;
    d.t.hubcard = 0;
    init_send_vars(d);
    EXPECT_TRUE(SENDCOM(d, 0x42));
    EXPECT_TRUE(SENDBYTE(d, 0x99));
    SENDSS0X(d, 0x80);
    SENDSS1X(d, 0x08);
    const uint8_t one[] = {0x22, 0x00};
    sendblock(d, one, 1);
    Seq want;
    want.w(0x378, 0x42).w(0x37A, 0x06).w(0x37A, 0x07).r(0x379, 0x00).w(0x37A, 0x06).w(0x37A, 0x04);
    want.w(0x378, 0x99).w(0x37A, 0x05).r(0x379, 0x00).w(0x37A, 0x04);
    want.w(0x378, 0x80).w(0x37A, 0x0C).w(0x37A, 0x0D).w(0x37A, 0x0C).w(0x37A, 0x04);
    want.w(0x378, 0x08).w(0x37A, 0x00).w(0x37A, 0x01).w(0x37A, 0x00).w(0x37A, 0x04);
    want.w(0x378, 0x22).w(0x37A, 0x05).w(0x37A, 0x04);
    EXPECT_EQ(compare(want.ops, rec.ops), "");

    rec.ops.clear();
    auto card = ports.open_card(0x290, why);
    Download c;
    c.port = card.get();
    init_send_vars(c);
    SENDCOMF(c, 0x0D);
    SENDBYTEF(c, 0xFF);
    SENDSS0X(c, 0x00);
    SENDSS1X(c, 0x08);
    const uint8_t three[] = {1, 2, 3};
    sendblock(c, three, 3);
    Seq cw;
    cw.w(0x291, 0x12).w(0x290, 0x0D).w(0x291, 0x10);
    cw.w(0x291, 0x10).w(0x290, 0xFF);
    cw.w(0x291, 0x1C).w(0x290, 0x00).w(0x291, 0x14);
    cw.w(0x291, 0x10).w(0x290, 0x08).w(0x291, 0x14);
    cw.w(0x291, 0x10).w(0x290, 1).w(0x290, 2).w(0x290, 3);
    EXPECT_EQ(compare(cw.ops, rec.ops), "");
}

TEST(Download, ControlValuesFromBaseZeroOrFour) {
    for (bool ads : {false, true}) {
        Download d;
        d.t.ADSmode = ads;
        d.t.rtype = 0x21;
        init_send_vars(d);
        uint8_t b = ads ? 4 : 0;
        EXPECT_EQ(d.ctl_idle, b);
        EXPECT_EQ(d.ctl_strobe, b + 1);
        EXPECT_EQ(d.ctl_autofeed, b + 2);
        EXPECT_EQ(d.ctl_both, b + 3);
        EXPECT_EQ(d.card_data, b + 0x10);
        EXPECT_EQ(d.card_command, b + 0x12);
        EXPECT_EQ(d.pat1[0], 26);
        EXPECT_EQ(d.pat1[7], 0x04);
        EXPECT_EQ(d.pat1[8], 0x21);
    }
}

TEST(Download, WithoutDownloadOptionNothingIsSent) {
    Bench b;
    write_file(b.dir / "a.KOB", image_object());
    ASSERT_EQ(b.link({"-A1", "-Y", "-P3BC", "-T21", "-O", "rom.bin", "a"}), 0) << b.out;
    EXPECT_NE(b.out.find("Writing Image.\n"), std::string::npos);
    EXPECT_TRUE(b.rec.opened.empty());
    EXPECT_EQ(b.rec.writes + b.rec.reads, 0u);
    EXPECT_EQ(read_file(b.dir / "rom.bin"), IMAGE);
}

// The ROM file and the hardware get the same bytes in the same pieces; gaps arrive as filler
// pieces no longer than -B gives, odd lengths byte for byte.
TEST(Download, RomFileAndHardwareReceiveTheSameStream) {
    for (const char* transport : {"-F", "-P"}) {
        Bench b;
        write_file(b.dir / "a.KOB", object({{0, {1, 2, 3}}, {2503, {9, 8, 7, 6, 5}}, {2508, {4, 3, 2}}}));
        ASSERT_EQ(b.link({"-B1", "-D", "-A1", transport, "-O", "rom.bin", "a"}), 0) << b.out;
        std::vector<uint8_t> rom = read_file(b.dir / "rom.bin");
        ASSERT_EQ(rom.size(), 2511u);
        // The block phase starts after the start sequence's command 0 and ends before the
        // finish sequence's command 0x0D.
        Seq start, finish;
        bool card = transport[1] == 'F';
        if (card) {
            Card c{start, 0x290, 4};
            c.ss0x(0), c.ss1x(0), c.pattern(pat1(0x7D)), c.com(0);
            Card f{finish, 0x290, 4};
            f.com(0x0D), f.byte(0x00), f.com(0x05);
        } else {
            Lpt p{start, 0x378, 4};
            p.ss0x(0), p.ss1x(0), p.pattern(pat1(0x7D)), p.com(0);
            Lpt f{finish, 0x378, 4};
            f.com(0x0D), f.byte(0x00), f.com(0x05);
        }
        const auto& ops = b.rec.ops;
        ASSERT_GT(ops.size(), start.ops.size() + finish.ops.size());
        EXPECT_EQ(compare(start.ops, {ops.begin(), ops.begin() + long(start.ops.size())}), "") << transport;
        EXPECT_EQ(compare(finish.ops, {ops.end() - long(finish.ops.size()), ops.end()}), "") << transport;
        std::vector<uint8_t> sent;
        std::vector<size_t> piece_sizes;
        for (size_t i = start.ops.size(); i < ops.size() - finish.ops.size(); ++i) {
            const PortOp& o = ops[i];
            ASSERT_TRUE(o.write) << i;
            if (card) {
                if (o.port == 0x291) {
                    ASSERT_EQ(o.value, 0x14) << i;  // once per piece: data mode
                    piece_sizes.push_back(0);
                } else {
                    ASSERT_EQ(o.port, 0x290) << i;
                    sent.push_back(o.value);
                    ++piece_sizes.back();
                }
            } else {
                // Three writes per byte: the byte, strobe, idle.
                ASSERT_EQ(o.port, 0x378) << i;
                sent.push_back(o.value);
                ASSERT_EQ(ops[i + 1], (PortOp{true, 0x37A, 0x05})) << i;
                ASSERT_EQ(ops[i + 2], (PortOp{true, 0x37A, 0x04})) << i;
                i += 2;
            }
        }
        EXPECT_EQ(sent, rom) << transport;
        if (card) {
            EXPECT_EQ(piece_sizes, (std::vector<size_t>{3, 1024, 1024, 452, 5, 3}));
        }
    }
}

TEST(Download, OneByteBlockIsRefusedOnThePrinterPortOnly) {
    Bench b;
    b.rec.first_port = 0x378;
    write_file(b.dir / "a.KOB", object({{0x10, {0x77}}}));
    EXPECT_EQ(b.link({"-D", "-P", "a"}), 1);
    EXPECT_NE(b.out.find("Error: (" + (b.dir / "a.KOB") +
                         ") Block of 1 byte cannot be downloaded to the printer port.\nRectification: add a couple of "
                         "bytes at rom location: 10.\nAn Error occurred during processing.\n"),
              std::string::npos)
        << b.out;
    Seq want;
    Lpt p{want, 0x378, 0};
    p.com(0x00), p.pattern(pat1(0x7D)), p.com(0x00);  // the start went out before the block was reached
    p.com(0x0D), p.byte(0x00), p.com(0x05);           // and the download is still closed
    EXPECT_EQ(compare(want.ops, b.rec.ops), "");
    EXPECT_EQ(b.rec.open_now, 0);

    Bench c;  // through the card the same block goes out after its filler
    write_file(c.dir / "a.KOB", object({{0x10, {0x77}}}));
    EXPECT_EQ(c.link({"-D", "a"}), 0) << c.out;
    Seq cw;
    Card k{cw, 0x290, 0};
    k.pattern(pat1(0x7D)), k.com(0x00);
    k.block(std::vector<uint8_t>(16, 0xFF));
    k.block({0x77});
    k.com(0x0D), k.byte(0xFF), k.com(0x0D), k.byte(0x00), k.com(0x05);
    EXPECT_EQ(compare(cw.ops, c.rec.ops), "");
}

// A ROM emulator that never answers the probe: exactly PBTIMEOUT status reads, then the run
// stops with an error before any register or image byte is sent.
TEST(Download, UnansweredProbeStopsBeforeTheImage) {
    Bench b;
    b.rec.first_port = 0x278;
    ASSERT_TRUE(parse_status_script("40", b.rec));
    write_file(b.dir / "a.KOB", image_object());
    EXPECT_EQ(b.link({"-D", "-P", "-O", "rom.bin", "a"}), 1);
    EXPECT_NE(b.out.find("Sending & Writing Image.\nError: The ROM emulator on the printer port at 0x278 (recording) "
                         "does not answer: command 0x00 was not acknowledged within 65535 status reads, so nothing more was "
                         "sent. Check that it is switched on and connected.\nAn Error occurred during processing.\n"),
              std::string::npos)
        << b.out;
    Seq want;
    Lpt{want, 0x278, 0}.com(0x00, PBTIMEOUT);
    EXPECT_EQ(compare(want.ops, b.rec.ops), "");
    EXPECT_EQ(b.rec.open_now, 0);
}

// A data byte that is never acknowledged is waited for as long as a command, reported by its
// value, and the image is not sent; the closing sequence still goes out.
TEST(Download, UnansweredDataByteIsBoundedAndReported) {
    Bench b;
    // Probe and register 0x01 answered, its value 0x00 never, everything after answered.
    ASSERT_TRUE(parse_status_script("00*2,40*65535,00", b.rec));
    b.rec.first_port = 0x378;
    write_file(b.dir / "a.KOB", image_object());
    EXPECT_EQ(b.link({"-D", "-P", "a"}), 1);
    EXPECT_NE(b.out.find("Error: The target on the printer port at 0x378 (recording) did not acknowledge data byte "
                         "0x00 within 65535 status reads; the image was not sent. Check that it is switched on and "
                         "connected.\nAn Error occurred during processing.\n"),
              std::string::npos)
        << b.out;
    Seq want;
    Lpt p{want, 0x378, 0};
    p.com(0x00);
    p.com(0x01);
    p.byte(0x00, PBTIMEOUT);
    Pairs rest = pat1(0x7D);
    rest.erase(rest.begin());
    p.pattern(rest);
    p.com(0x00);
    p.com(0x0D), p.byte(0x00), p.com(0x05);
    EXPECT_EQ(compare(want.ops, b.rec.ops), "");
}

// An ADS backplane that is switched off: no probe, so every handshake of the start runs out;
// the start completes as written, is reported once with the count, and the image stays home.
TEST(Download, BackplaneThatNeverAnswersIsReportedOnce) {
    Bench b;
    ASSERT_TRUE(parse_status_script("FF", b.rec));
    b.rec.keep = false;
    write_file(b.dir / "a.KOB", image_object());
    EXPECT_EQ(b.link({"-D", "-A2", "-P3BC", "a"}), 1);
    EXPECT_NE(b.out.find("Error: The target on the printer port at 0x3BC (recording) did not acknowledge command 0xFE "
                         "within 65535 status reads (11 handshakes went unanswered); the image was not sent. Check that "
                         "it is switched on and connected.\n"),
              std::string::npos)
        << b.out;
    // 5 pairs and command 0 in the start, 2 pairs in the closing sequence.
    EXPECT_EQ(b.rec.reads, uint64_t(PBTIMEOUT) * (11 + 4));
}

TEST(Download, UnansweredClosingSequenceIsAnError) {
    Bench b;
    // The start takes 54 handshakes (probe, 26 pairs, command 0); the finish's go unanswered.
    ASSERT_TRUE(parse_status_script("00*54,40", b.rec));
    write_file(b.dir / "a.KOB", image_object());
    EXPECT_EQ(b.link({"-D", "-P", "-O", "rom.bin", "a"}), 1);
    EXPECT_NE(b.out.find("Error: The target on the printer port at 0x378 (recording) did not acknowledge command 0x0D "
                         "within 65535 status reads (3 handshakes went unanswered); the download was not closed "
                         "properly. Check that it is switched on and connected.\n"),
              std::string::npos)
        << b.out;
    EXPECT_EQ(read_file(b.dir / "rom.bin"), IMAGE);
    Seq want;
    Lpt p{want, 0x378, 0};
    p.com(0x00), p.pattern(pat1(0x7D)), p.com(0x00);
    pieces(p);
    p.com(0x0D, PBTIMEOUT), p.byte(0x00, PBTIMEOUT), p.com(0x05, PBTIMEOUT);
    EXPECT_EQ(compare(want.ops, b.rec.ops), "");
}

TEST(Download, BasesThatNoCardHasAreRefusedBeforeAnyAccess) {
    for (auto args : {std::vector<std::string>{"-D", "-F0", "a"}, {"-D", "-A1", "-Pxyz", "a"}, {"-D", "-FFFFF", "a"}}) {
        Bench b;
        write_file(b.dir / "a.KOB", image_object());
        EXPECT_EQ(b.link(args), 1) << args[1];
        EXPECT_NE(b.out.find("is not a port address a card can have"), std::string::npos) << b.out;
        EXPECT_TRUE(b.rec.opened.empty()) << args[1];
    }
}

TEST(Download, APortThatCannotBeOpenedFailsTheLink) {
    Bench b;
    b.rec.refuse_open = "Cannot open /dev/port for the Hubcard ISA card at 0x290: Permission denied";
    write_file(b.dir / "a.KOB", image_object());
    EXPECT_EQ(b.link({"-D", "-O", "rom.bin", "a"}), 1);
    EXPECT_NE(b.out.find("Sending & Writing Image.\nError: Cannot open /dev/port for the Hubcard ISA card at 0x290: "
                         "Permission denied.\nAn Error occurred during processing.\n"),
              std::string::npos)
        << b.out;
    EXPECT_EQ(b.rec.writes + b.rec.reads, 0u);
}

TEST(Download, ReachingAPortOutsideTheTransportIsRefused) {
    Recording rec;
    RecordingPorts ports(rec);
    std::string why;
    auto card = ports.open_card(0x290, why);
    EXPECT_FALSE(card->write(0x292, 1));
    EXPECT_EQ(card->failure(), "port 0x292 is not one of the ports of recording (0x290 to 0x291)");
    EXPECT_FALSE(card->write(0x28F, 1));
    EXPECT_EQ(rec.writes, 0u);
}

// The Linux backends, pointed at files: which device is chosen and what a failure says.
TEST(Download, LinuxPortsNameTheDeviceTheReasonAndTheRemedy) {
    TempDir d;
    LinuxPorts lp;
    lp.parport_dir = d / "parport";
    lp.dev_dir = d.path;
    lp.devport = d / "port";
    std::string why;
    uint16_t base = 0;
    EXPECT_FALSE(lp.first_printer_port(base, why));
    EXPECT_EQ(why, "No parallel port found: cannot read the base address in " + lp.parport_dir +
                       "/parport0/base-addr: No such file or directory. Load the parallel-port drivers (modprobe "
                       "parport_pc ppdev)");
    ASSERT_EQ(0, std::system(("mkdir -p " + lp.parport_dir + "/parport0 " + lp.parport_dir + "/parport1 " +
                              lp.parport_dir + "/default && printf '888\\t1912\\n' > " + lp.parport_dir +
                              "/parport0/base-addr && printf '956\\t0\\n' > " + lp.parport_dir + "/parport1/base-addr")
                                 .c_str()));
    EXPECT_TRUE(lp.first_printer_port(base, why));
    EXPECT_EQ(base, 0x378);
    EXPECT_EQ(lp.find_parport(0x378), 0);
    EXPECT_EQ(lp.find_parport(0x3BC), 1);
    EXPECT_EQ(lp.find_parport(0x278), -1);
    EXPECT_EQ(lp.open_printer(0x3BC, why), nullptr);
    EXPECT_EQ(why, "Cannot open " + (d / "parport1") +
                       " for the printer port at 0x3BC: No such file or directory. Load the parallel-port drivers "
                       "(modprobe parport_pc ppdev)");
    write_file(d / "parport1", {});  // a file that is no parallel-port device
    EXPECT_EQ(lp.open_printer(0x3BC, why), nullptr);
    EXPECT_EQ(why, "Cannot claim " + (d / "parport1") +
                       " for the printer port at 0x3BC: Inappropriate ioctl for device. It is not a parallel-port "
                       "device");
    EXPECT_EQ(lp.open_card(0x290, why), nullptr);
    EXPECT_EQ(why, "Cannot open " + lp.devport + " for the Hubcard ISA card at 0x290: No such file or directory. This "
                   "system offers no raw port access");
    EXPECT_EQ(lp.open_printer(0x278, why), nullptr);
    EXPECT_EQ(why, "Cannot open " + lp.devport +
                       " for the printer port at 0x278 (no parallel-port device has that base address): No such file or "
                       "directory. This system offers no raw port access");
    EXPECT_EQ(port_open_advice(true, EACCES, "/dev/port"),
              ". Reaching I/O ports directly needs root, or the CAP_SYS_RAWIO capability with read and write access to "
              "/dev/port");
    EXPECT_EQ(port_open_advice(false, EACCES, "/dev/parport0"),
              ". Add your user to the group that owns /dev/parport0 (usually lp) and log in again, or run as root");
    EXPECT_EQ(port_open_advice(false, EBUSY, "/dev/parport0"),
              ". Another program is using the port; stop it (a printer spooler, for example)");
}

// The raw-port backend writes and reads single bytes at the port's offset: here a file stands
// in for /dev/port, with the status register answering 0x00.
TEST(Download, RawPortsAreSingleBytesAtThePortOffset) {
    TempDir d;
    LinuxPorts lp;
    lp.parport_dir = d / "none";
    lp.devport = d / "port";
    std::vector<uint8_t> ports(0x400, 0xEE);
    ports[0x3BD] = 0x00;
    write_file(lp.devport, ports);
    HardwareSender s(lp);
    SendTarget t;
    t.ADSmode = true;
    t.hubcard = 0;
    t.portad = 0x3BC;
    std::string why;
    ASSERT_TRUE(s.start(t, why)) << why;
    const uint8_t piece[] = {0x5A, 0xA5};
    s.sendblock(piece, 2);
    ASSERT_TRUE(s.finish(why)) << why;
    std::vector<uint8_t> after = read_file(lp.devport);
    ASSERT_EQ(after.size(), 0x400u);
    EXPECT_EQ(after[0x3BC], 0x05);  // the last command
    EXPECT_EQ(after[0x3BD], 0x00);
    EXPECT_EQ(after[0x3BE], 0x04);  // control back at idle with INIT high
    after[0x3BC] = after[0x3BE] = 0xEE;
    after[0x3BD] = 0x00;
    EXPECT_EQ(after, ports) << "no other port was touched";
}

// A port that fails on the way (an adapter pulled out) ends the traffic and fails the link;
// the ROM file is still written in full.
TEST(Download, APortThatFailsStopsTheTrafficAndFailsTheLink) {
    Bench b;
    Seq start;
    Card c{start, 0x290, 0};
    c.pattern(pat1(0x7D)), c.com(0x00);
    b.rec.fail_after = start.ops.size() + 3;  // the piece's data mode and two bytes
    write_file(b.dir / "a.KOB", image_object());
    EXPECT_EQ(b.link({"-D", "-O", "rom.bin", "a"}), 1);
    EXPECT_NE(b.out.find("Error: The recorded port went away; the image was not sent completely.\n"), std::string::npos)
        << b.out;
    EXPECT_EQ(b.rec.ops.size(), b.rec.fail_after) << "nothing more was tried";
    EXPECT_EQ(read_file(b.dir / "rom.bin"), IMAGE);
    EXPECT_EQ(b.rec.open_now, 0);

    // A raw-port device whose writes fail (a pipe cannot be written at an offset): the start
    // stops at the first one.
    LinuxPorts lp;
    lp.devport = b.dir / "pipe";
    ASSERT_EQ(0, mkfifo(lp.devport.c_str(), 0600));
    HardwareSender s(lp);
    std::string why;
    EXPECT_FALSE(s.start(SendTarget{}, why));
    EXPECT_EQ(why, "Writing port 0x291 through " + lp.devport + " failed: Illegal seek; the image was not sent");
}

// 4 MB through both transports: the accesses are exactly proportional to the image, and the
// transfer makes no allocation at all.
TEST(Download, FourMegabytesCostLinearTimeAndNoAllocation) {
    std::vector<uint8_t> piece(32768);
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = uint8_t(i * 7);
    for (uint8_t hubcard : {0, 1}) {
        uint64_t accesses[2] = {};
        for (int mb : {1, 4}) {
            Recording rec;
            rec.keep = false;
            RecordingPorts ports(rec);
            HardwareSender s(ports);
            SendTarget t;
            t.hubcard = hubcard;
            std::string why;
            ASSERT_TRUE(s.start(t, why)) << why;
            uint64_t before_writes = rec.writes, before_reads = rec.reads;
            uint64_t before_allocations = allocations;
            for (int i = 0; i < mb * 32; ++i) s.sendblock(piece.data(), uint16_t(piece.size()));
            EXPECT_EQ(allocations - before_allocations, 0u);
            EXPECT_EQ(rec.reads, before_reads) << "no handshake in the block transfer";
            uint64_t bytes = uint64_t(mb) << 20;
            EXPECT_EQ(rec.writes - before_writes, hubcard ? bytes + uint64_t(mb) * 32 : 3 * bytes);
            accesses[mb == 4] = rec.writes - before_writes;
            ASSERT_TRUE(s.finish(why)) << why;
        }
        EXPECT_EQ(accesses[1], 4 * accesses[0]);
    }
}

}  // namespace
