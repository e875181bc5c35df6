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
