// GETEA: the operand field of a 65816 table instruction.  It reads the size suffix, chooses the
// addressing mode, computes the operand value and, for a value not known yet, the patch kind.
#include <array>

#include "asm.h"
#include "ins65816.h"
#include "tokens.h"

using namespace tok;

namespace {

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

// What the first character of an operand makes of it: one table lookup chooses the form.
enum OperandStart : uint8_t {
    OS_BAD,         // nothing an operand begins with
    OS_EXPRESSION,  // an expression: direct page, absolute, long, stack relative
    OS_NUMBER,      // the same, beginning with a number: "$" or a decimal digit
    OS_LETTER_A,    // A alone is the accumulator, else an expression
    OS_IMMEDIATE,   // #
    OS_BRACKET,     // ( : an indirect form
    OS_SQUARE,      // [ : an indirect long form
    OS_END,         // the end of the field: no operand
};

constexpr std::array<uint8_t, 256> make_operand_start() {
    std::array<uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = t[size_t(c + 32)] = OS_EXPRESSION;
    for (const char* c = "%'\"*+-._~"; *c; ++c) t[uint8_t(*c)] = OS_EXPRESSION;
    for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = OS_NUMBER;
    t['$'] = OS_NUMBER;
    t['A'] = t['a'] = OS_LETTER_A;
    t['#'] = OS_IMMEDIATE;
    t['('] = OS_BRACKET;
    t['['] = OS_SQUARE;
    for (const char* c = "\r\n\x1a;"; *c; ++c) t[uint8_t(*c)] = OS_END;
    t[0] = OS_END;
    return t;
}
constexpr std::array<uint8_t, 256> OPERAND_START = make_operand_start();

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
void no_forcing_suffix(Assembler& a, uint8_t rules) {
    if (rules & RULE_FORCED) ERROR_ROUT(a, Msg::NoSuchEa);
}

// #expr: a byte, or a word under RULE_IMM16.
[[gnu::always_inline]] inline Ea immediate(Assembler& a, const uint8_t*& p, uint8_t rules) {
    if (rules & RULE_FORCED) ERROR_ROUT(a, Msg::ExtInImmediate);
    ++p;
    // Only a blank or the end of the field can begin an empty operand.
    if ((*p <= ' ' || *p == ';') && nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
    uint32_t v = CONVEXPRESS(a, p);
    Ea ea;
    ea.deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    if (rules & RULE_IMM16) {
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
    return ea;
}

// An operand that is an expression, optionally indexed: the direct-page, absolute and long forms
// and the stack-relative form.  `v` has been read, `p` is just after it.
[[gnu::always_inline]] inline Ea expression_operand(Assembler& a, const uint8_t*& p, uint32_t v, bool deferred,
                                                     uint8_t rules) {
    if (!deferred && (v & 0x80000000u)) ERROR_ROUT(a, Msg::NegativeAddress);
    uint8_t ix = index_register(p);
    Ea ea;
    ea.deferred = deferred;
    bool stack = false;
    if (rules & RULE_LONG) {
        ea.mode = ix == 0 ? EA_LONG : ix == 'X' ? EA_LONGX : EA_NONE;
        ea.kind = FR_DOLONG;
        ea.value = v & 0xFFFFFF;  // the bank part of the value goes out with the long forms only
        return ea;
    }
    if (rules & RULE_DP) {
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
            ea.kind = (rules & RULE_JUMP) ? FR_DOJMWORD : FR_DOWORD;
        }
    } else {
        if ((rules & RULE_JUMP) && ((v >> 16) & 0xFF) != ((a.PCADDR >> 16) & 0xFF)) ERROR_ROUT(a, Msg::DifferentBank);
        bool wide = (rules & RULE_WORD) || low16(v) > 0xFF;
        // No index first: the commonest.
        if (ix == 0) ea.mode = (wide || (rules & RULE_JUMP)) ? EA_ABS : EA_DP;  // a jump is always absolute
        else if (ix == 'X') ea.mode = wide ? EA_ABSX : EA_DPX;
        else if (ix == 'Y') ea.mode = wide ? EA_ABSY : EA_DPY;
        else if (ix == 'S') stack = true;
        else ea.mode = EA_NONE;
    }
    if (stack) {
        if (!deferred && low16(v) > 0xFF) ERROR_ROUT(a, Msg::BadByteSize);
        ea.mode = EA_SR;
        ea.kind = FR_DOBYTE;
    }
    ea.value = low16(v);
    return ea;
}

// [expr] and [expr],Y: direct page indirect long, or [abs].  A value not known yet counts as
// 0 and takes the direct-page forms, which JMP does not have.
Ea indirect_long(Assembler& a, const uint8_t*& p, uint8_t rules) {
    no_forcing_suffix(a, rules);
    ++p;
    if (nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
    uint32_t v = CONVEXPRESS(a, p);
    Ea ea;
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
        return ea;
    }
    if (v >> 16) ERROR_ROUT(a, Msg::BadWordSize);
    ea.mode = EA_ABSINDL;
    ea.kind = FR_DOWORD;
    ea.value = v;
    return ea;
}

// An operand that begins with "(": (expr), (expr),Y, (expr,X) and (expr,S),Y.  Every operand that
// begins with a bracket is indirect, (1+2)*3 among them: the expression is read from its "(".
Ea indirect(Assembler& a, const OpTable& tab, const uint8_t*& p, uint8_t rules) {
    const uint8_t* s = p;
    uint32_t v = CONVEXPRESS(a, p);
    bool deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    // Whether that bracket is still open where the expression ended.
    bool open = first_bracket_open(s, p);
    no_forcing_suffix(a, rules);
    bool jump = (rules & RULE_JUMP) != 0;
    Ea ea;
    ea.deferred = deferred;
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
            return ea;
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
            return ea;
        }
        if (r == 'S') {
            if (p[2] != ')' || p[3] != ',' || upper(p[4]) != 'Y') ERROR_ROUT(a, Msg::NoSuchEa);
            p += 5;
            ea.mode = EA_SRINDY;
            return ea;
        }
        // (expr,Y) is no 65816 form: refused rather than taken as (expr),Y.
        ERROR_ROUT(a, Msg::NoSuchEa);
    }
    // (expr), also when more follows its bracket, as in (1+2)*3: the bracket must have closed,
    // and nothing but a separator may follow.
    if (open || !is_separator(*p)) ERROR_ROUT(a, Msg::NoSuchEa);
    ea.mode = EA_IND;
    const OpEntry& e = tab[EA_IND];
    if (e.op == 0) return ea;  // the handler refuses the mode
    if (e.bytes == 2) {
        if (!deferred && (v >> 16)) ERROR_ROUT(a, Msg::BadWordSize);
        ea.kind = FR_DOWORD;
    } else if (!deferred && low16(v) > 0xFF) {
        ERROR_ROUT(a, Msg::TooBigForDp);
    }
    return ea;
}

// The digits of a plain number at p, whatever follows them (see plain_number).
[[gnu::always_inline]] inline bool plain_digits(const uint8_t*& p, uint32_t& v) {
    const uint8_t* q = p;
    uint32_t x = 0;
    // The digits are counted once they have been read: a longer number is read again by the
    // reader, and the value read here (modulo 2^32) is dropped.  The character after a digit
    // is still in the line, so it may be read.
    if (*q == '$') {
        const uint8_t* s = ++q;
        // Most have two or four digits: up to four are read without a loop.
        uint32_t d0 = HEXVAL[q[0]];
        if (d0 > 15) return false;
        uint32_t d1 = HEXVAL[q[1]];
        if (d1 > 15) {
            x = d0;
            q += 1;
        } else {
            uint32_t d2 = HEXVAL[q[2]];
            if (d2 > 15) {
                x = d0 << 4 | d1;
                q += 2;
            } else {
                uint32_t d3 = HEXVAL[q[3]];
                if (d3 > 15) {
                    x = d0 << 8 | d1 << 4 | d2;
                    q += 3;
                } else {
                    x = d0 << 12 | d1 << 8 | d2 << 4 | d3;
                    q += 4;
                    for (uint32_t d; (d = HEXVAL[*q]) <= 15; ++q) x = x << 4 | d;
                }
            }
        }
        if (size_t(q - s) > 8) return false;
    } else {
        const uint8_t* s = q;
        // Most have one to three digits: those are read without a loop.
        uint32_t d0 = uint32_t(q[0]) - '0';
        if (d0 > 9) return false;
        uint32_t d1 = uint32_t(q[1]) - '0';
        if (d1 > 9) {
            x = d0;
            q += 1;
        } else {
            uint32_t d2 = uint32_t(q[2]) - '0';
            if (d2 > 9) {
                x = d0 * 10 + d1;
                q += 2;
            } else {
                x = d0 * 100 + d1 * 10 + d2;
                q += 3;
                for (uint32_t d; (d = uint32_t(*q) - '0') <= 9; ++q) x = x * 10 + d;
            }
        }
        if (size_t(q - s) > 9) return false;
    }
    p = q;
    v = x;
    return true;
}

// The immediate of known value v when GETEA takes it without a question (see plain_ea): its
// mode and value; false for any other, which GETEA may refuse.
[[gnu::always_inline]] inline bool known_immediate(uint32_t v, uint8_t rules, Ea& ea) {
    if (rules & RULE_IMM16) {
        if (v >> 16) return false;
        ea.mode = EA_IMM16;
        ea.value = v;
    } else {
        if (v & 0xFF00) return false;
        ea.mode = EA_IMM8;
        ea.value = v & 0xFF;
    }
    return true;
}

// The address of known value v, p just after it, indexed or not, when GETEA takes it without a
// question (see plain_ea): its mode and value, p moved past the index; false for any other,
// with p where it was.  Not for JMP and JSR.
[[gnu::always_inline]] inline bool known_address(const uint8_t*& p, uint32_t v, uint8_t rules, Ea& ea) {
    if (v & 0x80000000u) return false;
    uint8_t ix = 0;
    if (*p == ',') {
        ix = upper(p[1]);
        if (ix != 'X' && ix != 'Y' && ix != 'S') return false;
    }
    bool wide = low16(v) > 0xFF;
    ea.value = low16(v);
    if (rules & RULE_LONG) {
        // The bank part of the value goes out with the long forms only.
        if (ix != 0 && ix != 'X') return false;
        ea.mode = ix ? EA_LONGX : EA_LONG;
        ea.value = v & 0xFFFFFF;
    } else if (ix == 'S') {
        if (wide) return false;
        ea.mode = EA_SR;
    } else {
        // A forced direct-page operand must lie in the direct page.
        if (wide && (rules & RULE_DP)) return false;
        wide = wide || (rules & RULE_WORD);
        ea.mode = ix == 0 ? (wide ? EA_ABS : EA_DP) : ix == 'X' ? (wide ? EA_ABSX : EA_DPX) : (wide ? EA_ABSY : EA_DPY);
    }
    if (ix) p += 2;
    return true;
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

uint8_t size_suffix(Assembler& a, const uint8_t*& p) {
    uint8_t s = upper(p[1]);
    if ((s != 'L' && s != 'W' && s != 'D' && s != 'N') || !is_separator(p[2])) ERROR_ROUT(a, Msg::BadSize);
    p += 2;
    return s == 'L' ? RULE_LONG : s == 'D' ? RULE_DP : s == 'W' ? uint8_t(RULE_WORD | RULE_IMM16) : 0;
}

Ea GETEA(Assembler& a, const OpTable& tab, const uint8_t*& p, uint8_t rules) {
    Ea ea;
    switch (OPERAND_START[*p]) {
    case OS_IMMEDIATE: ea = immediate(a, p, rules); break;
    case OS_LETTER_A:
        if (is_separator(p[1])) {
            no_forcing_suffix(a, rules);
            ea.mode = EA_ACC;
            ++p;
            break;
        }
        [[fallthrough]];
    case OS_EXPRESSION:
    case OS_NUMBER: {
        uint32_t v = CONVEXPRESS(a, p);
        ea = expression_operand(a, p, v, (a.EXPRESSFLAGS & 0xC0) != 0, rules);
        break;
    }
    case OS_SQUARE: ea = indirect_long(a, p, rules); break;
    case OS_BRACKET: ea = indirect(a, tab, p, rules); break;
    case OS_END: ERROR_ROUT(a, Msg::MissingExpression);
    default: ERROR_ROUT(a, Msg::NoSuchEa);
    }
    return ea;
}

bool plain_number(const uint8_t*& p, uint32_t& v) {
    const uint8_t* q = p;
    if (!plain_digits(q, v) || !is_endexp(*q)) return false;
    p = q;
    return true;
}

bool plain_suffix(const uint8_t*& p, uint8_t& rules) {
    uint8_t add;
    switch (upper(p[1])) {
    case 'L': add = RULE_LONG; break;
    case 'D': add = RULE_DP; break;
    case 'W': add = RULE_WORD | RULE_IMM16; break;
    case 'N': add = 0; break;
    default: return false;
    }
    // The character after the letter is read only after a letter: the line goes on there.
    if (!is_separator(p[2])) return false;
    rules |= add;
    p += 2;
    return true;
}

Ea immediate_ea(Assembler& a, const uint8_t*& p, uint8_t rules) { return immediate(a, p, rules); }

bool expression_form(const uint8_t* p) {
    uint8_t start = OPERAND_START[*p];
    return start == OS_EXPRESSION || start == OS_NUMBER || (start == OS_LETTER_A && !is_separator(p[1]));
}

Ea expression_ea(Assembler& a, const uint8_t*& p, uint8_t rules) {
    uint32_t v = CONVEXPRESS(a, p);
    return expression_operand(a, p, v, (a.EXPRESSFLAGS & 0xC0) != 0, rules);
}

OperandForm plain_ea(Assembler& a, const uint8_t* p, uint8_t rules, Ea& ea, const uint8_t*& end) {
    uint32_t v;
    uint8_t start = OPERAND_START[*p];
    // A suffix that forces a form is refused with the immediate, A and the indirect forms.
    if (start == OS_IMMEDIATE) {
        if (rules & RULE_FORCED) return FORM_OTHER;
        if (OPERAND_START[p[1]] != OS_NUMBER) return FORM_IMMEDIATE;
        ++p;
        if (!plain_number(p, v) || !known_immediate(v, rules, ea)) return FORM_IMMEDIATE;
    } else if (start == OS_EXPRESSION) {
        return FORM_EXPRESSION;
    } else if (start == OS_LETTER_A) {
        if (!is_separator(p[1])) return FORM_EXPRESSION;
        if (rules & RULE_FORCED) return FORM_OTHER;
        ea.mode = EA_ACC;
        ea.value = 0;
        end = p + 1;
        return FORM_PLAIN;
    } else if (start == OS_NUMBER) {
        if (!plain_number(p, v) || !known_address(p, v, rules, ea)) return FORM_EXPRESSION;
    } else if (start == OS_SQUARE || start == OS_BRACKET) {
        return (rules & RULE_FORCED) ? FORM_OTHER : FORM_INDIRECT;
    } else {
        return FORM_OTHER;
    }
    // What the expression reader leaves after a number.
    a.EXPRESSFLAGS = 0;
    end = p;
    return FORM_PLAIN;
}

bool plain_indirect_ea(Assembler& a, const uint8_t* p, Ea& ea, const uint8_t*& end) {
    uint32_t v;
    if (*p == '[') {
        // [dp], [dp],Y and [abs].
        ++p;
        if (!plain_number(p, v) || (v & 0x80000000u) || *p != ']') return false;
        ++p;
        if (low16(v) <= 0xFF) {
            ea.mode = EA_INDL;
            if (*p == ',') {
                if (upper(p[1]) != 'Y') return false;
                p += 2;
                ea.mode = EA_INDLY;
            }
            ea.value = v & 0xFF;
        } else {
            if (v >> 16) return false;
            ea.mode = EA_ABSINDL;
            ea.value = v;
        }
    } else {
        // (dp),Y and (dp): the bracket closes after the number, and the expression there.
        const uint8_t* q = p + 1;
        if (!plain_digits(q, v) || *q != ')' || !is_endexp(q[1]) || low16(v) > 0xFF) return false;
        p = q + 1;
        if (*p == ',') {
            if (upper(p[1]) != 'Y') return false;
            p += 2;
            ea.mode = EA_INDY;
        } else {
            ea.mode = EA_IND;
        }
        ea.value = low16(v);
    }
    a.EXPRESSFLAGS = 0;  // what the expression reader leaves after a number
    end = p;
    return true;
}
