// Deferred values after the pass: what each patch kind stores, also when it reports an error.
#include "assembly_fixture.h"

using namespace test_support;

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
