// The move pseudo-instructions of KESTO mode: MOVE, MOVES, MOVEW and MOVEB, which expand into
// the coprocessor's own instructions, the shorter encoding where the operand allows it.
#include "kesto.h"
#include "tokens.h"

using namespace tok;

namespace {

constexpr uint8_t TO_R = 0x10, WITH_R = 0x20, FROM_R = 0xB0;
constexpr uint8_t ALT1 = 0x3D, ALT2 = 0x3E;
constexpr uint8_t IBT_OP = 0xA0, IWT_OP = 0xF0, SHORT_OP = 0xA0, LONG_OP = 0xF0;
constexpr uint8_t LDW_OP = 0x40, STW_OP = 0x30;

// A memory word at address v for register r, behind the set prefix `prefix` (0x3D load,
// 0x3E store): the short form for a known even address from 0 to 511, the long one otherwise.
// An odd short address cannot be expressed in the short form: it takes the long one.
void memory_move(Assembler& a, KestoStatement& s, uint8_t prefix, uint8_t r, uint32_t v, bool unknown) {
    put(s, prefix);
    if (unknown) {
        if (s.external) {
            // An EXTERN address: the short form, which the linker checks and halves.
            mark(s, FR_DOLMS, s.n);
            put(s, uint8_t(SHORT_OP + r));
            put(s, 0);
        } else {
            mark(s, FR_DOWORD, s.n);
            put(s, uint8_t(LONG_OP + r));
            put(s, 0);
            put(s, 0);
        }
        return;
    }
    check_address(a, v);
    uint16_t lo = uint16_t(v);
    if (lo <= 511 && !(lo & 1)) {
        put(s, uint8_t(SHORT_OP + r));
        put(s, uint8_t(lo / 2));
    } else {
        put(s, uint8_t(LONG_OP + r));
        put(s, uint8_t(lo));
        put(s, uint8_t(lo >> 8));
    }
}

// A constant for register d: IBT when it fits a sign-extended byte, else IWT; a constant not
// known yet always takes IWT, since IBT could not load every value it may turn out to be.
void constant_move(Assembler& a, KestoStatement& s, uint8_t d) {
    bool unknown;
    uint32_t v = read_value(a, s, unknown);
    if (unknown) {
        mark(s, FR_DOWORD, 0);
        put(s, uint8_t(IWT_OP + d));
        put(s, 0);
        put(s, 0);
        return;
    }
    if ((v >> 16) != 0 && (v >> 16) != 0xFFFF) ERROR_ROUT(a, Msg::BadKestoValue);
    int16_t lo = int16_t(uint16_t(v));
    if (lo >= -128 && lo <= 127) {
        put(s, uint8_t(IBT_OP + d));
        put(s, uint8_t(lo));
    } else {
        put(s, uint8_t(IWT_OP + d));
        put(s, uint8_t(v));
        put(s, uint8_t(v >> 8));
    }
}

// MOVEW and MOVEB: a load or store through a pointer, with a TO or FROM prefix unless the
// other register is R0.
void pointer_move(Assembler& a, KestoStatement& s, bool byte) {
    skip_blanks(s.p);
    if (*s.p == '[') {
        ++s.p;
        uint8_t p = read_register(a, s, 11);
        expect(a, s, ']', Msg::CloseBracketExpected);
        expect(a, s, ',', Msg::BadSeparator);
        uint8_t src = read_register(a, s, 15);
        if (src) put(s, uint8_t(FROM_R + src));
        if (byte) put(s, ALT1);
        put(s, uint8_t(STW_OP + p));
    } else {
        uint8_t d = read_register(a, s, 15);
        expect(a, s, ',', Msg::BadSeparator);
        uint8_t p = read_pointer(a, s);
        if (d) put(s, uint8_t(TO_R + d));
        if (byte) put(s, ALT1);
        put(s, uint8_t(LDW_OP + p));
    }
    finish(a, s);
}

}  // namespace

void M_MOVE(Assembler& a, KestoStatement& s) {
    skip_blanks(s.p);
    if (*s.p == '[') {
        ++s.p;
        bool unknown;
        uint32_t v = read_value(a, s, unknown);
        // "]" and "," belong together here: either missing is a bad separator.
        if (s.p[0] != ']' || s.p[1] != ',') ERROR_ROUT(a, Msg::BadSeparator);
        s.p += 2;
        uint8_t src = read_register(a, s, 15);
        memory_move(a, s, ALT2, src, v, unknown);
    } else {
        uint8_t d = read_register(a, s, 15);
        expect(a, s, ',', Msg::BadSeparator);
        if (*s.p == '#') {
            ++s.p;
            constant_move(a, s, d);
        } else if (*s.p == '[') {
            ++s.p;
            bool unknown;
            uint32_t v = read_value(a, s, unknown);
            expect(a, s, ']', Msg::CloseBracketExpected);
            memory_move(a, s, ALT1, d, v, unknown);
        } else {
            uint8_t src = read_register(a, s, 15);
            put(s, uint8_t(WITH_R + src));
            put(s, uint8_t(TO_R + d));
        }
    }
    finish(a, s);
}

void M_MOVES(Assembler& a, KestoStatement& s) {
    skip_blanks(s.p);
    uint8_t d = read_register(a, s, 15);
    expect(a, s, ',', Msg::BadSeparator);
    uint8_t src = read_register(a, s, 15);
    put(s, uint8_t(WITH_R + d));
    put(s, uint8_t(FROM_R + src));
    finish(a, s);
}

void M_MOVEW(Assembler& a, KestoStatement& s) { pointer_move(a, s, false); }
void M_MOVEB(Assembler& a, KestoStatement& s) { pointer_move(a, s, true); }
