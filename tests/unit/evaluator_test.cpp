// The shared token-list evaluator: priorities, operators and the reference handling of stored lists.
#include <gtest/gtest.h>

#include <vector>

#include "tokens.h"

using namespace tok;

namespace {

// Builds a token list: an operand, then (operator code, operand) pairs, then the end word.
struct List {
    std::vector<uint8_t> b;
    // The first operand's word has a zero high byte, since no operator precedes it; lead can only
    // set low-byte flags such as REF_BIT. Word and value together take 6 bytes, as does each later
    // operator and operand pair.
    explicit List(uint32_t first, uint8_t lead = 0) {
        word(lead);
        num(first);
    }
    void word(uint16_t w) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
    }
    void num(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    // Changes this list and returns it, so calls chain in source order. The word holds the
    // operator code in its high byte and the priority in its low byte. Each bracket level adds 16
    // to the priority; 8 levels would add 0x80 and collide with the reference bit, so brackets
    // must stay below 8.
    List& op(uint8_t code, uint32_t v, unsigned brackets = 0, bool ref = false) {
        word(uint16_t((priority_of(code) + 16 * brackets) | (ref ? REF_BIT : 0) | (code << 8)));
        num(v);
        return *this;
    }
    // Appends the end word to the member itself, so a second call would add another one. The
    // returned copy outlives a temporary List.
    std::vector<uint8_t> done() {
        word(0);
        return b;
    }
};

EvalResult eval(std::vector<uint8_t> l, bool refs = false, bool strict = true) {
    return evaluate(l.data(), l.size(), refs, strict, nullptr, nullptr);
}

// Also checks that evaluation stopped exactly behind the end word, so a right value from a partly
// read list still fails.
uint32_t value(std::vector<uint8_t> l) {
    EvalResult r = eval(l);
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.end, l.size());
    return r.value;
}

}  // namespace

TEST(Evaluator, PrioritiesAndGrouping) {
    EXPECT_EQ(value(List(2).op(OP_ADD, 3).op(OP_MUL, 4).done()), 14u);            // 2+3*4
    // The comparison binds tighter: 2=3 gives 0, and 1+0 gives 1.
    EXPECT_EQ(value(List(1).op(OP_ADD, 2).op(OP_EQ, 3).done()), 1u);              // 1+2=3 is 1+(2=3)
    EXPECT_EQ(value(List(8).op(OP_SUB, 2).op(OP_SUB, 1).done()), 5u);             // left to right
    // One bracket level lifts the addition above the multiplication; without it the result would
    // be 1+6 = 7.
    EXPECT_EQ(value(List(1).op(OP_ADD, 2, 1).op(OP_MUL, 3, 0).done()), 9u);        // (1+2)*3
    EXPECT_EQ(value(List(0).op(OP_LOW, 0x123456).op(OP_ADD, 1).done()), 0x57u);    // <x+1
    EXPECT_EQ(value(List(0).op(OP_NEG, 3).op(OP_MUL, 2).done()), uint32_t(-6));    // -3*2
    // A unary operator is stored with a dummy operand 0 before it. Here that 0 must not be
    // multiplied: plain left to right order would give 2*0 and then -3.
    EXPECT_EQ(value(List(2).op(OP_MUL, 0).op(OP_NEG, 3).done()), uint32_t(-6));    // 2*-3
}

// Rows that fix less obvious rules: comparisons are unsigned over all 32 bits and yield all ones,
// division is signed and truncates, 0x80000000 / -1 wraps, and OP_MOD divides the right operand by
// the left, so 10 and 25 give 5.
TEST(Evaluator, Operators) {
    struct Case {
        uint8_t code;
        uint32_t l, r, want;
    } cases[] = {
        {OP_SHR, 0x123456, 16, 0x12}, {OP_SHL, 1, 32, 0},          {OP_SHL, 1, 31, 0x80000000},
        {OP_GT, 0x20000, 0x10005, ~0u}, {OP_GT, uint32_t(-1), 0, ~0u}, {OP_LT, 5, 5, 0},
        {OP_EQ, 7, 7, ~0u},           {OP_DIV, uint32_t(-7), 2, uint32_t(-3)},
        {OP_DIV, 0x80000000, uint32_t(-1), 0x80000000},              {OP_MOD, 10, 25, 5},
        {OP_OR, 0xF0, 0x0F, 0xFF},    {OP_AND, 0xF0, 0x3C, 0x30},   {OP_XOR, 0xFF, 0x0F, 0xF0},
        {OP_HIGH, 0, 0x123456, 0x34}, {OP_NOT2, 99, 0, ~0u},        {OP_MUL, 0x10000, 0x10000, 0},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        EXPECT_EQ(apply_op(c.code, c.l, c.r, out, true), Status::Ok) << int(c.code);
        EXPECT_EQ(out, c.want) << "code " << int(c.code) << " " << c.l << "," << c.r;
    }
}

TEST(Evaluator, ErrorsAndDeferredDivision) {
    EXPECT_EQ(eval(List(1).op(OP_SHL, 33).done()).status, Status::ShiftTooLarge);
    // The low 16 bits of this count are zero, so the range check has to look at the whole 32-bit
    // operand.
    EXPECT_EQ(eval(List(1).op(OP_SHR, 0x10000).done()).status, Status::ShiftTooLarge);
    EXPECT_EQ(eval(List(7).op(OP_DIV, 0).done()).status, Status::DivideByZero);
    // The left operand is the divisor of OP_MOD; both 0 and 0x10000 are outside its range.
    EXPECT_EQ(eval(List(0).op(OP_MOD, 25).done()).status, Status::ModRange);
    EXPECT_EQ(eval(List(0x10000).op(OP_MOD, 25).done()).status, Status::ModRange);
    EvalResult r = eval(List(7).op(OP_DIV, 0).done(), true, false);
    EXPECT_EQ(r.status, Status::Ok);  // the deferred evaluation patches 0
    EXPECT_EQ(r.value, 0u);
}

TEST(Evaluator, MalformedListsAreRefused) {
    std::vector<uint8_t> l = List(1).op(OP_ADD, 2).done();
    // The list is 14 bytes long, so the cuts include one that lacks only the end word and one that
    // splits it.
    for (size_t cut = 0; cut < l.size(); ++cut)
        EXPECT_EQ(evaluate(l.data(), cut, false, true, nullptr, nullptr).status, Status::Malformed) << cut;
    std::vector<uint8_t> bad = List(1).op(0x30, 2).done();
    EXPECT_EQ(eval(bad).status, Status::Malformed);
    EXPECT_EQ(list_length(l.data(), l.size()), l.size());
    // A length of 0 reports a list without a complete end word.
    EXPECT_EQ(list_length(l.data(), l.size() - 1), 0u);
}

TEST(Evaluator, ReferencesAreResolvedThroughTheCallback) {
    // LABEL+2 with LABEL a reference (leading word 0x0080).
    std::vector<uint8_t> l = List(7, REF_BIT).op(OP_ADD, 2).done();
    // Knows only reference 7; returning false makes the evaluator report Unresolved along with the
    // reference that failed.
    auto resolve = [](void*, uint32_t ref, uint32_t& v) {
        if (ref != 7) return false;
        v = 0x8000;
        return true;
    };
    EvalResult r = evaluate(l.data(), l.size(), true, false, resolve, nullptr);
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.value, 0x8002u);
    std::vector<uint8_t> m = List(1).op(OP_ADD, 9, 0, true).done();
    r = evaluate(m.data(), m.size(), true, false, resolve, nullptr);
    EXPECT_EQ(r.status, Status::Unresolved);
    EXPECT_EQ(r.failed_ref, 9u);
}

TEST(Evaluator, ChainedUnaryOperatorsApplyRightToLeft) {
    // The inner result replaces the dummy 0: -5 first, then 5. Left to right would end at -5.
    EXPECT_EQ(value(List(0).op(OP_NEG, 0).op(OP_NEG, 5).done()), 5u);                 // --5
    EXPECT_EQ(value(List(0).op(OP_HIGH, 0).op(OP_HIGH, 0x123456).done()), 0u);         // >>x as two high bytes
    EXPECT_EQ(value(List(0).op(OP_NOT, 0).op(OP_NEG, 1).done()), 0u);                  // ~-1
    EXPECT_EQ(value(List(0).op(OP_NEG, 0).op(OP_LOW, 0x1234).op(OP_ADD, 1).done()), uint32_t(-0x34 + 1));
    EXPECT_EQ(value(List(7).op(OP_NOT2, 1).op(OP_NOT2, 2).done()), ~2u);               // a~b~c
    // The second operator binds less tightly than the first.
    const uint32_t S = 0x123456;
    // -S is 0xFFEDCBAA, whose second byte is 0xCB and lowest byte 0xAA; ~S is 0xFFEDCBA9. The
    // expected values below follow from these two.
    EXPECT_EQ(value(List(0).op(OP_HIGH, 0).op(OP_NEG, S).done()), 0xCBu);              // >-S
    EXPECT_EQ(value(List(0).op(OP_LOW, 0).op(OP_NEG, S).done()), 0xAAu);               // <-S
    EXPECT_EQ(value(List(0).op(OP_HIGH, 0).op(OP_NOT, S).done()), 0xCBu);              // >~S
    EXPECT_EQ(value(List(0).op(OP_LOW, 0).op(OP_NOT, S).done()), 0xA9u);               // <~S
    EXPECT_EQ(value(List(0).op(OP_NEG, 0).op(OP_LOW, S).done()), uint32_t(-0x56));     // -<S
    // The inner > gives 0x34, its negation is 0xFFFFFFCC, and the second byte of that is 0xFF.
    EXPECT_EQ(value(List(0).op(OP_HIGH, 0).op(OP_NEG, 0).op(OP_HIGH, S).done()), 0xFFu); // >->S
    // The addition waits for the whole chain: 0xCB + 1. Adding 1 before taking the high byte would
    // leave 0xCB.
    EXPECT_EQ(value(List(0).op(OP_HIGH, 0).op(OP_NEG, S).op(OP_ADD, 1).done()), 0xCCu);  // >-S+1
    EXPECT_EQ(value(List(1).op(OP_ADD, 0).op(OP_LOW, 0).op(OP_NEG, S).done()), 0xABu);   // 1+<-S
    EXPECT_EQ(value(List(2).op(OP_MUL, 0).op(OP_LOW, 0).op(OP_NOT, S).done()), 0x152u);  // 2*<~S
}

// The list is correctly framed, with 301 negations in 1814 bytes, so the length of the chain is
// what gets it refused.
TEST(Evaluator, AnOverlongUnaryChainIsRefused) {
    List l(0);
    for (int i = 0; i < 300; ++i) l.op(OP_NEG, 0);
    std::vector<uint8_t> b = l.op(OP_NEG, 1).done();
    EXPECT_EQ(eval(b).status, Status::Malformed);
}
