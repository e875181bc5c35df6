// The page-held record arrays: records keep their values across growth, fresh tables are zero.
#include <gtest/gtest.h>

#include <cstdint>

#include "page_array.h"

namespace {
struct Rec {
    uint32_t a;
    uint64_t b;
};
}  // namespace

TEST(PageArray, RecordsSurviveGrowth) {
    PageArray<Rec> v;
    // Far past the first allocation, so that the array grows several times.
    const uint32_t n = 300000;
    for (uint32_t i = 0; i < n; ++i) v.push_back({i, uint64_t(i) * 3 + 1});
    ASSERT_EQ(v.size(), n);
    for (uint32_t i = 0; i < n; i += 997) {
        EXPECT_EQ(v[i].a, i);
        EXPECT_EQ(v[i].b, uint64_t(i) * 3 + 1);
    }
    EXPECT_EQ(v.back().a, n - 1);
    uint64_t sum = 0;
    for (const Rec& r : v) sum += r.a;
    EXPECT_EQ(sum, uint64_t(n) * (n - 1) / 2);
}

TEST(PageArray, AssignZeroedReplacesWithZeros) {
    PageArray<uint32_t> t;
    t.assign_zeroed(1000, false);
    for (uint32_t i = 0; i < 1000; ++i) t[i] = i + 1;
    t.assign_zeroed(200000, true);
    ASSERT_EQ(t.size(), 200000u);
    for (uint32_t i = 0; i < 200000; i += 101) EXPECT_EQ(t[i], 0u);
}

TEST(PageArray, AppendBuildsDefaultRecordsInPlace) {
    struct Defaults {
        uint32_t a = 7;
        uint32_t b = 0;
    };
    PageArray<Defaults> v;
    for (uint32_t i = 0; i < 100000; ++i) {
        Defaults& d = v.append();
        EXPECT_EQ(d.a, 7u);
        d.b = i;
    }
    ASSERT_EQ(v.size(), 100000u);
    for (uint32_t i = 0; i < 100000; i += 331) EXPECT_EQ(v[i].b, i);
}
