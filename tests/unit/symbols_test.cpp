// The symbol hash and the date text of the start-up definitions.
#include <gtest/gtest.h>

#include <cstring>

#include "asm.h"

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
