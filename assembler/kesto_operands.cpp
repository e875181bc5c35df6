// Coprocessor operands: registers, values, pointers, and the placing of a statement's bytes
// with the record of its value that is not known yet.
#include "kesto.h"
#include "ins65816.h"

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void put(KestoStatement& s, uint8_t b) {
    // No statement comes near the capacity (the longest, a memory operand, has 7 bytes).
    if (s.n < sizeof s.bytes) s.bytes[s.n++] = b;
}

uint8_t read_register(Assembler& a, KestoStatement& s, uint8_t max, uint8_t min) {
    const uint8_t*& p = s.p;
    int r = -1;
    if ((p[0] == 'R' || p[0] == 'r') && is_digit(p[1])) {
        uint8_t d = uint8_t(p[1] - '0');
        if (d != 1) {
            r = d;
            p += 2;
        } else {
            uint8_t c = p[2];
            if (c == ',' || c == ']' || is_separator(c)) {
                r = 1;
                p += 2;
            } else if (is_digit(c) && 10 + (c - '0') <= max) {
                r = 10 + (c - '0');
                p += 3;
            }
        }
    }
    if (r < 0) {
        // Any other operand is an expression that must use a name defined with EQUR or SET.
        if (operand_line_end(*p) || is_separator(*p) || *p == '#') ERROR_ROUT(a, Msg::BadKestoRegister);
        uint32_t v = CONVEXPRESS(a, p);
        // A register must be known at the statement: its number goes into the opcode.
        if ((a.EXPRESSFLAGS & 0xC0) || !(a.EXPRESSFLAGS & SF_SET)) ERROR_ROUT(a, Msg::BadKestoRegister);
        // A value beyond a register number (such as $105 or -1) is no register either.
        if (v > 0xFF) ERROR_ROUT(a, Msg::BadKestoRegister);
        r = int(v);
    }
    // A number above the instruction's highest register would change the instruction.
    if (r > max || r < min) ERROR_ROUT(a, Msg::BadKestoRegister);
    return uint8_t(r);
}

uint32_t read_value(Assembler& a, KestoStatement& s, bool& unknown) {
    if (operand_line_end(*s.p) || is_separator(*s.p)) ERROR_ROUT(a, Msg::MissingExpression);
    uint32_t v = CONVEXPRESS(a, s.p);
    unknown = (a.EXPRESSFLAGS & 0xC0) != 0;
    if (unknown) {
        s.held = true;
        s.external = (a.EXPRESSFLAGS & 0x40) != 0;
        s.tokens = a.frp;
        s.tok_len = uint32_t(a.tok_len);
        a.frp += a.tok_len;  // later expressions of the statement are written after it
        return 0;
    }
    return v;
}

void mark(KestoStatement& s, uint8_t kind, uint32_t field_at) {
    s.kind = kind;
    s.field_at = field_at;
}

void expect(Assembler& a, KestoStatement& s, uint8_t c, Msg m) {
    if (*s.p != c) ERROR_ROUT(a, m);
    ++s.p;
}

uint8_t read_pointer(Assembler& a, KestoStatement& s) {
    expect(a, s, '[', Msg::OpenBracketExpected);
    uint8_t r = read_register(a, s, 11);
    expect(a, s, ']', Msg::CloseBracketExpected);
    return r;
}

void check_address(Assembler& a, uint32_t v) {
    uint32_t hi = v >> 16;
    if (!(hi == 0 || (hi == 0xFFFF && (v & 0x8000)))) ERROR_ROUT(a, Msg::BadKestoValue);
}

void finish(Assembler& a, KestoStatement& s, bool end_rule) {
    if (end_rule && !is_separator(*s.p)) {
        // Not this instruction after all: the whole statement is a macro call.
        a.P = s.word;
        MACROCALL(a, s.word);
        return;
    }
    ObjPos at = obj_reserve(a, s.n);
    if (s.held) {
        ObjPos f{at.block, at.offset + s.field_at};
        if (s.external)
            a.exts.push_back({s.tokens, s.tok_len, GETLINE(a), obj_rompos(a, f), s.kind});
        else
            a.frs.push_back({s.tokens, s.tok_len, s.kind, f, GETLINE(a), a.PCADDR, current_file_name(a), s.signed_byte});
    }
    emit(a, s.bytes, s.n);
    a.P = const_cast<uint8_t*>(s.p);
}
