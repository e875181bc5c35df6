// GETEA: the operand field of a 65816 table instruction.  It reads the size suffix, chooses the
// addressing mode, computes the operand value and, for a value not known yet, the patch kind.
#include "asm.h"
#include "ins65816.h"
#include "tokens.h"

using namespace tok;

namespace {

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

// Characters that may begin an expression operand.
bool starts_expression(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' || c == '%' ||
           c == '\'' || c == '"' || c == '*' || c == '+' || c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr uint32_t low16(uint32_t v) { return v & 0xFFFF; }

// Reads ",X", ",Y" or ",S" after an operand: the letter, '?' for any other character after the
// comma, 0 when no comma follows.
uint8_t index_register(const uint8_t*& p) {
    if (*p != ',') return 0;
    uint8_t r = upper(p[1]);
    if (operand_line_end(p[1])) {
        ++p;
        return '?';
    }
    p += 2;
    return (r == 'X' || r == 'Y' || r == 'S') ? r : '?';
}

// The (expr) and [expr] forms take no size suffix; only .N is accepted there.
void no_forcing_suffix(Assembler& a) {
    if (a.sel.DLLINE || a.sel.DDLINE || a.sel.DWLINE2) ERROR_ROUT(a, Msg::NoSuchEa);
}

// An operand that is an expression, optionally indexed: the direct-page, absolute and long forms
// and the stack-relative form.  `v` has been read, `p` is just after it.
void expression_operand(Assembler& a, const uint8_t*& p, uint32_t v, Ea& ea) {
    bool deferred = ea.deferred;
    if (!deferred && (v & 0x80000000u)) ERROR_ROUT(a, Msg::NegativeAddress);
    uint8_t ix = index_register(p);
    bool stack = false;
    if (a.sel.DLLINE) {
        ea.mode = ix == 0 ? EA_LONG : ix == 'X' ? EA_LONGX : EA_NONE;
        ea.kind = FR_DOLONG;
    } else if (a.sel.DDLINE) {
        if (ix == 'S') {
            stack = true;
        } else {
            // A forced direct-page operand must lie in the direct page, indexed or not.
            if (ix != '?' && !deferred && low16(v) > 0xFF) ERROR_ROUT(a, Msg::TooBigForDp);
            ea.mode = ix == 0 ? EA_DP : ix == 'X' ? EA_DPX : ix == 'Y' ? EA_DPY : EA_NONE;
            ea.kind = FR_DOBYTE;
        }
    } else if (deferred) {
        // Not known yet: always absolute, the value patched later.
        if (ix == 'S') {
            stack = true;
        } else {
            ea.mode = ix == 0 ? EA_ABS : ix == 'X' ? EA_ABSX : ix == 'Y' ? EA_ABSY : EA_NONE;
            ea.kind = a.sel.JUMPVAL ? FR_DOJMWORD : FR_DOWORD;
        }
    } else {
        if (a.sel.JUMPVAL && ((v >> 16) & 0xFF) != ((a.PCADDR >> 16) & 0xFF)) ERROR_ROUT(a, Msg::DifferentBank);
        bool wide = a.sel.DWLINE2 || low16(v) > 0xFF;
        switch (ix) {
        case 0: ea.mode = (wide || a.sel.JUMPVAL) ? EA_ABS : EA_DP; break;  // a jump is always absolute
        case 'X': ea.mode = wide ? EA_ABSX : EA_DPX; break;
        case 'Y': ea.mode = wide ? EA_ABSY : EA_DPY; break;
        case 'S': stack = true; break;
        default: ea.mode = EA_NONE; break;
        }
    }
    if (stack) {
        if (!deferred && low16(v) > 0xFF) ERROR_ROUT(a, Msg::BadByteSize);
        ea.mode = EA_SR;
        ea.kind = FR_DOBYTE;
    }
    // The bank part of the value goes out only with the long forms.
    ea.value = (ea.mode == EA_LONG || ea.mode == EA_LONGX) ? (v & 0xFFFFFF) : low16(v);
}

// [expr] and [expr],Y: direct page indirect long, or [abs].  A value not known yet counts as
// 0 and takes the direct-page forms, which JMP does not have.
void indirect_long(Assembler& a, const uint8_t*& p, Ea& ea) {
    no_forcing_suffix(a);
    ++p;
    if (nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
    uint32_t v = CONVEXPRESS(a, p);
    ea.deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    if (!ea.deferred && (v & 0x80000000u)) ERROR_ROUT(a, Msg::NoSuchEa);
    if (*p != ']') ERROR_ROUT(a, Msg::NoSuchEa);
    ++p;
    if (low16(v) <= 0xFF) {
        ea.mode = EA_INDL;
        if (*p == ',') {
            if (upper(p[1]) != 'Y') ERROR_ROUT(a, Msg::NoSuchEa);
            p += 2;
            ea.mode = EA_INDLY;
        }
        ea.kind = FR_DOBYTE;
        ea.value = v & 0xFF;
        return;
    }
    if (v >> 16) ERROR_ROUT(a, Msg::BadWordSize);
    ea.mode = EA_ABSINDL;
    ea.kind = FR_DOWORD;
    ea.value = v;
}

// An operand that begins with "(": (expr), (expr),Y, (expr,X) and (expr,S),Y.  The expression
// has been read from its "("; `open` says whether that bracket is still open at `p`.
void indirect(Assembler& a, const OpTable& tab, const uint8_t*& p, uint32_t v, bool open, Ea& ea) {
    no_forcing_suffix(a);
    bool deferred = ea.deferred;
    bool jump = a.sel.JUMPVAL;
    ea.value = low16(v);
    ea.kind = FR_DOBYTE;
    if (*p == ',') {
        uint8_t r = upper(p[1]);
        if (!deferred && low16(v) > 0xFF) {
            // Only the absolute (abs,X) of JMP and JSR takes a 16-bit pointer.
            if (r != 'X' || p[2] != ')') ERROR_ROUT(a, Msg::BadByteSize);
            if (!jump) ERROR_ROUT(a, Msg::NoSuchEa);
        }
        if (!open) {
            // (expr),Y: the bracket closed before the comma.
            if (r != 'Y') ERROR_ROUT(a, Msg::NoSuchEa);
            p += 2;
            ea.mode = EA_INDY;
            return;
        }
        if (r == 'X') {
            if (p[2] != ')') ERROR_ROUT(a, Msg::NoSuchEa);
            p += 3;
            if (jump) {
                ea.mode = EA_ABSINDX;
                ea.kind = (a.EXPRESSFLAGS & 0x40) ? FR_DOJMWORD : FR_DOJMIDXWORD;
            } else {
                ea.mode = EA_INDX;
            }
            return;
        }
        if (r == 'S') {
            if (p[2] != ')' || p[3] != ',' || upper(p[4]) != 'Y') ERROR_ROUT(a, Msg::NoSuchEa);
            p += 5;
            ea.mode = EA_SRINDY;
            return;
        }
        // (expr,Y) is no 65816 form: refused rather than taken as (expr),Y.
        ERROR_ROUT(a, Msg::NoSuchEa);
    }
    // (expr), also when more follows its bracket, as in (1+2)*3: the bracket must have closed,
    // and nothing but a separator may follow.
    if (open || !is_separator(*p)) ERROR_ROUT(a, Msg::NoSuchEa);
    ea.mode = EA_IND;
    const OpEntry& e = tab[EA_IND];
    if (e.op == 0) return;  // the handler refuses the mode
    if (e.bytes == 2) {
        if (!deferred && (v >> 16)) ERROR_ROUT(a, Msg::BadWordSize);
        ea.kind = FR_DOWORD;
    } else if (!deferred && low16(v) > 0xFF) {
        ERROR_ROUT(a, Msg::TooBigForDp);
    }
}

}  // namespace

bool operand_line_end(uint8_t c) { return c == '\r' || c == '\n' || c == 0 || c == 26 || c == ';'; }

bool nothing_follows(const uint8_t* p) {
    skip_blanks(p);
    return operand_line_end(*p);
}

bool first_bracket_open(const uint8_t* s, const uint8_t* e) {
    int depth = 0;
    for (const uint8_t* p = s; p < e; ++p) {
        uint8_t c = *p;
        if (c == '\'' || c == '"') {
            // A character constant or string argument: its brackets are text.
            ++p;
            while (p < e && *p != c) ++p;
            continue;
        }
        if (c == '(') ++depth;
        else if (c == ')' && --depth <= 0) return false;
    }
    return true;
}

char read_suffix(Assembler& a) {
    if (*a.P != '.') return 0;
    uint8_t s = upper(a.P[1]);
    if ((s != 'L' && s != 'W' && s != 'D' && s != 'N') || !is_separator(a.P[2])) ERROR_ROUT(a, Msg::BadSize);
    a.P += 2;
    return char(s);
}

uint8_t GETEA(Assembler& a, const OpTable& tab, Ea& ea) {
    ea = Ea{};
    switch (read_suffix(a)) {
    case 'L': a.sel.DLLINE = true; break;
    case 'D': a.sel.DDLINE = true; break;
    case 'W':
        a.sel.DWLINE2 = true;
        a.sel.DWLINE = true;
        break;
    default: break;
    }
    skip_blanks(a);
    const uint8_t* p = a.P;
    uint8_t c = *p;
    if ((c == 'A' || c == 'a') && is_separator(p[1])) {
        no_forcing_suffix(a);
        ea.mode = EA_ACC;
        a.P = const_cast<uint8_t*>(p + 1);
        return ea.mode;
    }
    if (c == '#') {
        if (a.sel.DLLINE || a.sel.DDLINE || a.sel.DWLINE2) ERROR_ROUT(a, Msg::ExtInImmediate);
        ++p;
        // Only a blank or the end of the field can begin an empty operand.
        if ((*p <= ' ' || *p == ';') && nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
        uint32_t v = CONVEXPRESS(a, p);
        ea.deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
        if (a.sel.DWLINE) {
            // -32768 to 65535, as the deferred check takes it.
            uint32_t hi = v >> 16;
            if (!ea.deferred && !(hi == 0 || (hi == 0xFFFF && (v & 0x8000)))) ERROR_ROUT(a, Msg::BadWordSize);
            ea.mode = EA_IMM16;
            ea.kind = FR_DOWORD;
            ea.value = low16(v);
        } else {
            // Bits 8 to 15 must extend the byte: 0, or all ones over a negative byte.
            uint32_t mid = v & 0xFF00;
            if (!ea.deferred && !(mid == 0 || (mid == 0xFF00 && (v & 0x80)))) ERROR_ROUT(a, Msg::BadByteSize);
            ea.mode = EA_IMM8;
            ea.kind = FR_DOBYTE;
            ea.value = v & 0xFF;
        }
        a.P = const_cast<uint8_t*>(p);
        return ea.mode;
    }
    if (c == '[') {
        indirect_long(a, p, ea);
        a.P = const_cast<uint8_t*>(p);
        return ea.mode;
    }
    if (operand_line_end(c)) ERROR_ROUT(a, Msg::MissingExpression);
    if (c != '(' && !starts_expression(c)) ERROR_ROUT(a, Msg::NoSuchEa);
    const uint8_t* s = p;
    uint32_t v = CONVEXPRESS(a, p);
    ea.deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    // Every operand that begins with a bracket is indirect, (1+2)*3 among them.
    if (c == '(') indirect(a, tab, p, v, first_bracket_open(s, p), ea);
    else expression_operand(a, p, v, ea);
    a.P = const_cast<uint8_t*>(p);
    return ea.mode;
}
