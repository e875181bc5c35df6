// The symbol hash and the date text of the start-up definitions.
#include <gtest/gtest.h>

#include <cstring>

#include "assembly_fixture.h"

TEST(SymbolHash, KnownBuckets) {
    struct {
        const char* name;
        unsigned bucket;
    } cases[] = {{"A", 32}, {"START", 230}, {"LOOP", 581}, {".LOOP", 949}, {"MAIN.LOOP", 117}};
    for (const auto& c : cases) EXPECT_EQ(hash_name(c.name, std::strlen(c.name)), c.bucket) << c.name;
}

TEST(DateText, WeekdayAndSuffix) {
    EXPECT_EQ(date_text(1993, 6, 15), "Tuesday 15th June 1993");
    EXPECT_EQ(date_text(1992, 1, 1), "Wednesday 1st January 1992");
    EXPECT_EQ(date_text(1992, 2, 29), "Saturday 29th February 1992");
    EXPECT_EQ(date_text(2000, 3, 1), "Wednesday 1st March 2000");
    EXPECT_EQ(date_text(2026, 12, 21), "Monday 21th December 2026");
    EXPECT_EQ(date_text(2026, 12, 22), "Tuesday 22th December 2026");
    EXPECT_EQ(date_text(2100, 3, 3), "Wednesday 3rd March 2100");
}

TEST(LocalLabels, EachParentHasItsOwnSpaceAlsoAfterAForwardReference) {
    // Every parent is used before it is defined; each holds a local label of ten characters.
    std::string src = " org 0,0\n dw P0\n";
    for (int i = 0; i < 1000; ++i)
        src += "P" + std::to_string(i) + " dw P" + std::to_string(i + 1) + "\n.local_one db 1\n";
    src += "P1000\n";
    test_support::Assembly r(src);
    EXPECT_EQ(r.status, 0) << r.host.out;
    // One parent's own locals still fill the space: the capacity holds per parent.
    std::string one = " org 0,0\nP\n";
    for (int i = 0; i < 500; ++i) one += ".name" + std::to_string(1000 + i) + "\n";  // 10 bytes each
    test_support::Assembly full(one);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.host.out.find("Out of local label memory(Put a parent label in)."), std::string::npos);
}

// Far more names than the index of the newest records holds: every name stays found after the
// newest move into the large index (several times, and across its growth), a later definition
// of a key never hides the first, and a parent's local labels that join the index together
// are found whichever side of a move they fall on.
TEST(SymbolIndex, NamesStayFoundAcrossMovesAndGrowth) {
    const int names = 9000, parents = 300, locals = 30;
    std::string src = " org $8000,0\n dw N8999,N0\n";
    std::vector<uint8_t> want = {0x27, 0x23, 0x00, 0x00};  // 8999, 0
    src += "M macro\n db $11\n endm\n";
    for (int i = 0; i < names; ++i) src += "N" + std::to_string(i) + " equ " + std::to_string(i) + "\n";
    src += " checkmac off\nM macro\n db $22\n endm\n M\n";  // the first definition stays in force
    want.push_back(0x11);
    for (int i : {0, 1, 2047, 2048, 2049, 4095, 4096, 8191, 8999}) {
        src += " dw N" + std::to_string(i) + "\n";
        want.push_back(uint8_t(i)), want.push_back(uint8_t(i >> 8));
    }
    // Each parent: a forward reference to its last local label, the labels (one byte each),
    // then a backward reference to its first.
    for (int p = 0; p < parents; ++p) {
        uint32_t start = 0x8000 + uint32_t(want.size());
        src += "P" + std::to_string(p) + " dw .l" + std::to_string(locals - 1) + "\n";
        uint32_t first = start + 2, last = first + locals - 1;
        want.push_back(uint8_t(last)), want.push_back(uint8_t(last >> 8));
        for (int l = 0; l < locals; ++l) {
            src += ".l" + std::to_string(l) + " db " + std::to_string(l) + "\n";
            want.push_back(uint8_t(l));
        }
        src += " dw .l0\n";
        want.push_back(uint8_t(first)), want.push_back(uint8_t(first >> 8));
    }
    src += " dw P0,P299\n";
    for (uint32_t v : {0x8000u + 4 + 1 + 18, 0x8000u + 4 + 1 + 18 + 299 * (2 + locals + 2)})
        want.push_back(uint8_t(v)), want.push_back(uint8_t(v >> 8));
    test_support::Assembly r(src);
    EXPECT_EQ(r.status, 0) << r.host.out;
    EXPECT_EQ(r.code(), want);

    // A name defined again after many others: the second definition is refused.
    std::string twice = " org 0,0\nTWICE nop\n";
    for (int i = 0; i < 5000; ++i) twice += "X" + std::to_string(i) + " nop\n";
    twice += "TWICE nop\n";
    test_support::Assembly t(twice);
    EXPECT_EQ(t.status, 1);
    EXPECT_NE(t.host.out.find("Symbol defined twice"), std::string::npos) << t.host.out;
    EXPECT_NE(t.host.out.find("5002"), std::string::npos) << t.host.out;
}
