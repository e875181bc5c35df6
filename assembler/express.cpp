// The expression reader: source text to a token list, evaluated at once when every name in it
// is defined.
#include <array>

#include "asm.h"
#include "tokens.h"

using namespace tok;

namespace {

// ENDEXP: the characters that end an expression.
constexpr std::array<bool, 256> make_endexp() {
    std::array<bool, 256> t{};
    t[0] = true;
    for (const char* e = "\t\r ,:;[]\n\x1a"; *e; ++e) t[uint8_t(*e)] = true;
    return t;
}
constexpr std::array<bool, 256> ENDEXP = make_endexp();

}  // namespace

bool is_endexp(uint8_t c) { return ENDEXP[c]; }

namespace {

// OPTAB: the operator code of a character in operator position, 0 when it is none.
constexpr std::array<uint8_t, 256> make_optab() {
    std::array<uint8_t, 256> t{};
    t['>'] = OP_GT;
    t['<'] = OP_LT;
    t['='] = OP_EQ;
    t['+'] = OP_ADD;
    t['-'] = OP_SUB;
    t['*'] = OP_MUL;
    t['/'] = OP_DIV;
    t['!'] = OP_OR;
    t['&'] = OP_AND;
    t['^'] = OP_XOR;
    t['~'] = OP_NOT2;
    t['|'] = OP_MOD;
    return t;
}
constexpr std::array<uint8_t, 256> OPTAB = make_optab();

uint8_t optab(uint8_t c) { return OPTAB[c]; }

// After decimal digits: the characters that make the number something else (hexadecimal letters,
// the H suffix), which the general number reader takes.
constexpr std::array<bool, 256> make_number_goes_on() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = HEXVAL[c] != 0xFF || c == 'H' || c == 'h';
    return t;
}
constexpr std::array<bool, 256> NUMBER_GOES_ON = make_number_goes_on();

int digit_value(uint8_t c) { return HEXVAL[c] == 0xFF ? -1 : HEXVAL[c]; }

// Reads hexadecimal digits: leading zeros skipped, at most 10 more, value modulo 2^32.
uint32_t read_hex(Assembler& a, const uint8_t*& p, const uint8_t* end) {
    if (!end) {
        // Up to the first character that is no digit (the form after "$").
        while (*p == '0') ++p;
        uint32_t v = 0;
        const uint8_t* s = p;
        // Two digits a step: fewer tests per digit.
        for (;;) {
            uint8_t d = HEXVAL[p[0]];
            if (d == 0xFF) break;
            uint8_t e = HEXVAL[p[1]];
            if (e == 0xFF) {
                v = v * 16 + d;
                ++p;
                break;
            }
            v = v * 256 + d * 16u + e;
            p += 2;
        }
        if (p - s > 10) ERROR_ROUT(a, Msg::TooManyDigits);
        return v;
    }
    while (p < end && *p == '0') ++p;
    uint32_t v = 0;
    int n = 0;
    while (p < end && HEXVAL[*p] != 0xFF) {
        if (++n > 10) ERROR_ROUT(a, Msg::TooManyDigits);
        v = v * 16 + HEXVAL[*p++];
    }
    return v;
}

uint32_t read_bin(Assembler& a, const uint8_t*& p, const uint8_t* end) {
    uint32_t v = 0;
    int n = 0;
    while (p < end && (*p == '0' || *p == '1')) {
        if (++n > 32) ERROR_ROUT(a, Msg::TooManyDigits);
        v = v * 2 + uint32_t(*p++ - '0');
    }
    if (p < end) ERROR_ROUT(a, Msg::IllegalBase);  // a digit the base does not have
    return v;
}

// A number that starts with a digit, other than a few decimal digits without suffix (below): the
// run of digits and letters A to F is read again from `s`, decimal, or hexadecimal or binary by
// its suffix.  The end of the number and its value.
struct NumberRead {
    const uint8_t* end;
    uint32_t value;
};

[[gnu::noinline]] NumberRead read_number_run(Assembler& a, const uint8_t* s) {
    const uint8_t* q = s;
    while (digit_value(*q) >= 0) ++q;
    size_t run = size_t(q - s) - (*s == '0' ? 1 : 0);
    if (*q == 'H' || *q == 'h') {
        if (run > 12) ERROR_ROUT(a, Msg::TooManyDigits);
        const uint8_t* d = s;
        uint32_t v = read_hex(a, d, q);
        return {q + 1, v};
    }
    if (q[-1] == 'B' || q[-1] == 'b') {
        const uint8_t* d = s;
        uint32_t v = read_bin(a, d, q - 1);
        return {q, v};
    }
    uint32_t v = 0;
    int n = 0;
    for (const uint8_t* d = s; d < q; ++d) {
        if (*d > '9') ERROR_ROUT(a, Msg::IllegalBase);  // hexadecimal letters in a decimal number
        if (d == s && *d == '0') continue;
        if (++n > 12) ERROR_ROUT(a, Msg::TooManyDigits);
        v = v * 10 + uint32_t(*d - '0');
    }
    return {q, v};
}

// A number that starts with a digit: decimal, or hexadecimal / binary by its suffix.
inline uint32_t read_number(Assembler& a, const uint8_t*& p) {
    const uint8_t* s = p;
    const uint8_t* q = p;
    // The common number: a few decimal digits and no suffix.
    uint32_t dec = 0;
    while (*q >= '0' && *q <= '9') dec = dec * 10 + uint32_t(*q++ - '0');
    if (q - s <= 12 && !NUMBER_GOES_ON[*q]) {
        p = q;
        return dec;
    }
    NumberRead r = read_number_run(a, s);
    p = r.end;
    return r.value;
}

bool line_end(uint8_t c) { return c == '\r' || c == '\n' || c == 26 || c == 0; }

uint32_t read_char_constant(Assembler& a, const uint8_t*& p) {
    uint8_t quote = *p++;
    uint32_t v = 0;
    int n = 0;
    while (*p != quote) {
        if (line_end(*p)) ERROR_ROUT(a, quote == '"' ? Msg::MissingDoubleQuote : Msg::MissingSingleQuote);
        if (++n > 4) ERROR_ROUT(a, Msg::TooManyDigits);
        v = (v << 8) | *p++;
    }
    ++p;
    return v;
}

// A string argument of STRLEN or STRCMP: a quoted literal or a string variable's name.
size_t string_argument(Assembler& a, const uint8_t*& p, char* buf) {
    size_t n = 0;
    if (*p == '"' || *p == '\'') {
        uint8_t quote = *p++;
        while (*p != quote) {
            if (line_end(*p)) ERROR_ROUT(a, quote == '"' ? Msg::MissingDoubleQuote : Msg::MissingSingleQuote);
            if (n >= 255) ERROR_ROUT(a, Msg::StringTooLong);
            buf[n++] = char(*p++);
        }
        ++p;
    } else {
        size_t e = find_string(a, p);
        if (e != SIZE_MAX) {
            const char* t = string_text(a, e);
            n = std::strlen(t);
            std::memcpy(buf, t, n);
        }
    }
    buf[n] = 0;
    return n;
}

bool function_name(const uint8_t* p, const char* name) {
    for (; *name; ++name, ++p)
        if ((*p & 0xDF) != uint8_t(*name)) return false;
    return *p == ' ' || *p == '\t' || *p == ')';
}

// The words of a token list, stored as single moves where the host is little-endian like the
// list (byte by byte they cost several instructions each, and every expression writes some).
inline void store16(uint8_t* p, uint16_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &v, 2);
#else
    put16(p, v);
#endif
}
inline void store32(uint8_t* p, uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &v, 4);
#else
    put32(p, v);
#endif
}

void ensure_token_room(Assembler& a) {
    if (a.frp && size_t(a.fr_end - a.frp) >= TOKEN_MAX + 64) return;
    constexpr size_t BLOCK = 1 << 17;
    a.fr_blocks.emplace_back(new uint8_t[BLOCK]);
    a.frp = a.fr_blocks.back().get();
    a.fr_end = a.frp + BLOCK;
}

}  // namespace

namespace {

constexpr bool is_name_start(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.'; }

// A name in an expression whose lookup gave `r` (0: not found): its value when it is defined.
// Otherwise its record, for a reference in the token list, with `ref` set (a new name gets a
// placeholder).  EXPRESSFLAGS gains the name's bits.
inline uint32_t name_reference(Assembler& a, const NameKey& k, bool local, uint32_t r, bool& ref) {
    if (r) {
        const Symbol& s = a.syms[r];
        if (s.flags & SF_UNDEF) {
            ref = true;
            a.EXPRESSFLAGS |= 0x80;
            return r;
        }
        if (s.flags & SF_EXTERN) {
            ref = true;
            a.EXPRESSFLAGS |= 0x40;
            return r;
        }
        a.EXPRESSFLAGS |= uint8_t(s.flags & 0x3F);
        return s.value;
    }
    a.EXPRESSFLAGS |= 0x80;
    if (!local && a.NOFRBLK) return 0;  // only whether the name is defined matters
    uint32_t rec = new_record(a, k, store_name(a, k), SF_SYMBOL | SF_UNDEF, 0, local ? a.PARENTPTR : 0);
    a.SYMBOLS++;
    ref = true;
    return rec;
}

// name_reference with the lookup.
inline uint32_t name_operand(Assembler& a, const NameKey& k, bool local, bool& ref) {
    return name_reference(a, k, local, local ? find_local(a, k) : find_global(a, k), ref);
}

// The operators that cannot fail, applied here; the others go through apply_op.
inline Status apply_simple(uint8_t code, uint32_t l, uint32_t r, uint32_t& out) {
    switch (code) {
    case OP_ADD: out = l + r; return Status::Ok;
    case OP_SUB: out = l - r; return Status::Ok;
    case OP_MUL: out = l * r; return Status::Ok;
    case OP_AND: out = l & r; return Status::Ok;
    case OP_OR: out = l | r; return Status::Ok;
    case OP_XOR: out = l ^ r; return Status::Ok;
    default: return apply_op(code, l, r, out, true);
    }
}

// The value of an expression whose operands are all known, reduced while the expression is
// read: the reductions of tok::evaluate over the same list, in the same order, so that the first
// error is the one the evaluator would report.  The list is still written, for an expression
// that turns out to use a name not known yet.
struct Reducer {
    struct Entry {
        uint32_t value;
        uint8_t pri;
        uint8_t code;
    };
    Entry stack[257];
    int top = 0;
    Status status = Status::Ok;

    // Applies the operators of the stack's top down to priority `pri`; false on an error.
    bool reduce(uint8_t pri) {
        while (top > 0 && pri <= stack[top].pri) {
            uint32_t out = 0;
            Status s = apply_simple(stack[top].code, stack[top - 1].value, stack[top].value, out);
            if (s != Status::Ok) {
                status = s;
                return false;
            }
            stack[top - 1].value = out;
            --top;
        }
        return true;
    }
    // The operand `v` after the operator of priority `pri` and code `code`.  A unary operator
    // applies to what follows it: nothing before it is reduced.
    bool push(uint8_t pri, uint8_t code, bool unary, uint32_t v) {
        if (!unary && !reduce(pri)) return false;
        if (top >= 256) {
            status = Status::Malformed;
            return false;
        }
        stack[++top] = {v, pri, code};
        return true;
    }
};

// The error of a reduction, reported once the whole expression has been read.
[[noreturn]] void reduction_error(Assembler& a, Status st) {
    if (st == Status::ShiftTooLarge) ERROR_ROUT(a, Msg::ShiftTooLarge);
    if (st == Status::DivideByZero) ERROR_ROUT(a, Msg::DivideByZero);
    if (st == Status::ModRange) ERROR_ROUT(a, Msg::ModRange);
    ERROR_ROUT(a, Msg::IllegalOperator);
}

// The full reader: any expression, compiled to a token list, its value reduced while it is read
// as long as every name in it is defined.  `first` is an operand already read by CONVEXPRESS
// (then `p` is just after it): its value, or its record when `first_ref`.
[[gnu::noinline]] ExprValue read_expression(Assembler& a, const uint8_t* p, bool first, uint32_t first_value,
                                            bool first_ref) {
    ensure_token_room(a);
    uint8_t* const start = a.frp;
    uint8_t* const limit = start + TOKEN_MAX - 8;
    uint8_t* t = start;
    store16(t, 0);
    uint8_t* lastop = t;
    t += 2;
    unsigned brackets = 0;
    unsigned max_pri = 0;
    // The operator before the next operand, as written at `lastop`.
    uint8_t op_pri = 0, op_code = 0;
    bool op_unary = false;
    int operands = 0;
    Reducer r;
    bool reducing = true;  // every operand so far known, and no error in the reductions
    if (!first) a.EXPRESSFLAGS = 0;
    else if (a.EXPRESSFLAGS & 0xC0) reducing = false;
    auto put_operator = [&](uint8_t code, bool unary) {
        unsigned pri = priority_of(code) + brackets;
        if (pri > max_pri) max_pri = pri;
        store16(t, uint16_t((pri & 0xFF) | (code << 8)));
        lastop = t;
        t += 2;
        op_pri = uint8_t(pri);
        op_code = code;
        op_unary = unary;
    };
    auto put_operand = [&](uint32_t v) {
        store32(t, v);
        t += 4;
        if (operands++ == 0) r.stack[0] = {v, 0, 0};
        else if (reducing) reducing = r.push(op_pri, op_code, op_unary, v);
    };
    for (;;) {
        uint32_t v = 0;
        bool ref = false;
        if (first) {
            v = first_value;
            ref = first_ref;
            first = false;
        } else {
            // Operand position.
            uint8_t c = *p;
            if (t + 6 > limit) ERROR_ROUT(a, Msg::ExpressionTooLong);
            switch (c) {
            case '$':
                ++p;
                v = read_hex(a, p, nullptr);
                p += (*p | 0x20) == 'h';  // the H of $12H
                break;
            case '%': {
                ++p;
                int n = 0;
                while (*p == '0' || *p == '1') {
                    if (++n > 32) ERROR_ROUT(a, Msg::TooManyDigits);
                    v = v * 2 + uint32_t(*p++ - '0');
                }
                if (*p == 'B' || *p == 'b') ++p;
                break;
            }
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                v = read_number(a, p);
                break;
            case '\'':
            case '"':
                v = read_char_constant(a, p);
                break;
            case '*':
                ++p;
                v = a.star_pc;
                break;
            case '@':
                ++p;
                v = rom_position(a);
                break;
            case '(':
                if (function_name(p + 1, "STRLEN")) {
                    p += 7;
                    skip_blanks(p);
                    char buf[256];
                    v = uint32_t(string_argument(a, p, buf));
                    if (*p != ')') ERROR_ROUT(a, Msg::NoSuchEa);
                    ++p;
                } else if (function_name(p + 1, "STRCMP")) {
                    p += 7;
                    skip_blanks(p);
                    char b1[256], b2[256];
                    size_t n1 = string_argument(a, p, b1);
                    if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
                    ++p;
                    size_t n2 = string_argument(a, p, b2);
                    if (*p != ')') ERROR_ROUT(a, Msg::NoSuchEa);
                    ++p;
                    v = (n1 == n2 && std::memcmp(b1, b2, n1) == 0) ? 0xFFFFFFFFu : 0;
                } else {
                    // Eight levels at most: a ninth would reach the reference bit of the priorities.
                    if (brackets >= 8 * BRACKET_STEP) ERROR_ROUT(a, Msg::UnbalancedBrackets);
                    brackets += BRACKET_STEP;
                    ++p;
                    continue;
                }
                break;
            case '+':
                ++p;
                continue;
            case '-':
            case '~':
            case '<':
            case '>': {
                uint8_t code = c == '-' ? OP_NEG : c == '~' ? OP_NOT : c == '<' ? OP_LOW : OP_HIGH;
                ++p;
                if (lastop != start && ((c == '<' && op_code == OP_LT) || (c == '>' && op_code == OP_GT))) {
                    op_code = c == '<' ? OP_SHL : OP_SHR;
                    op_pri = uint8_t(priority_of(OP_SHL) + brackets);
                    lastop[1] = op_code;
                    lastop[0] = op_pri;
                    continue;
                }
                put_operand(0);
                put_operator(code, true);
                continue;
            }
            default:
                if (!is_name_start(c)) ERROR_ROUT(a, Msg::IllegalBase);
                NameKey k;
                read_name(a, p, k);
                v = name_operand(a, k, c == '.', ref);
                if (a.EXPRESSFLAGS & 0xC0) reducing = false;
                break;
            }
        }
        if (ref) lastop[0] |= REF_BIT;
        put_operand(v);
        // One known operand and nothing after it: its value is the result.
        if (operands == 1 && !ref && brackets == 0 && is_endexp(*p)) {
            a.tok_len = 0;
            return {v, p};
        }
        // Operator position.
        uint8_t c = *p;
        while (c == ')') {
            if (brackets < BRACKET_STEP) ERROR_ROUT(a, Msg::UnbalancedBrackets);
            brackets -= BRACKET_STEP;
            c = *++p;
        }
        uint8_t code = optab(c);
        if (code) {
            ++p;
            put_operator(code, false);
            continue;
        }
        if (!is_endexp(c)) ERROR_ROUT(a, Msg::IllegalOperator);
        break;
    }
    store16(t, 0);
    t += 2;
    a.tok_len = size_t(t - start);
    if (a.EXPRESSFLAGS & 0xC0) {
        // Operators inside eight brackets would carry the reference bit in a stored list.
        if (max_pri >= REF_BIT) ERROR_ROUT(a, Msg::UnbalancedBrackets);
        return {0, p};
    }
    if (reducing) r.reduce(0);
    if (r.status != Status::Ok) reduction_error(a, r.status);
    return {r.stack[0].value, p};
}

// The record of a defined name for the short paths below, 0 for a name not known yet, EXTERN or
// not found (the full reader then takes the expression).  A function of its own, so that the
// lookups are not copied into every path.
[[gnu::noinline]] uint32_t known_name(Assembler& a, const NameKey& k, bool local) {
    uint32_t r = local ? find_local(a, k) : find_global(a, k);
    if (!r || (a.syms[r].flags & (SF_UNDEF | SF_EXTERN))) return 0;
    return r;
}

// An operand of the short paths at `q`: a number or a defined name.  Its value goes to `value`
// and a name's flags into `flags`; false for any other operand (the full reader then takes the
// expression).
[[gnu::always_inline]] inline bool short_operand(Assembler& a, const uint8_t*& q, uint32_t& value,
                                                 uint8_t& flags) {
    uint8_t c = *q;
    if (c == '$') {
        ++q;
        value = read_hex(a, q, nullptr);
        q += (*q | 0x20) == 'h';  // the H of $12H
    } else if (c >= '0' && c <= '9') {
        value = read_number(a, q);
    } else if (is_name_start(c)) {
        NameKey k;
        read_name(a, q, k);
        uint32_t r = known_name(a, k, c == '.');
        if (!r) return false;
        value = a.syms[r].value;
        flags |= uint8_t(a.syms[r].flags & 0x3F);
    } else {
        return false;
    }
    return true;
}

// A chain of this many operators at most is reduced by after_operand; a longer one goes to the full
// reader, which bounds the length of an expression.
constexpr int CHAIN_MAX = 32;

// An expression whose first operand has been read and is not alone: `p` is just after it, `v`
// its value (its record when `ref`).  The next commonest expressions, a known operand and one or
// more operators of falling or equal priority, each followed by a number or a defined name, are
// reduced here from left to right, as the evaluator would do it; anything else goes to the full
// reader, which reads on from `p` (nothing has changed meanwhile).  An error of the reductions is
// reported only once the whole expression has been read, as the full reader does.
[[gnu::noinline]] ExprValue operator_chain(Assembler& a, const uint8_t* p, uint32_t v, bool ref) {
    if (a.EXPRESSFLAGS & 0xC0) return read_expression(a, p, true, v, ref);
    const uint8_t* q = p;
    uint8_t code = optab(*q);
    if (!code) return read_expression(a, p, true, v, false);
    uint32_t acc = v;
    uint8_t flags = 0;
    Status st = Status::Ok;
    for (int n = 0;; ++n) {
        // `q` is at the operator `code`.
        ++q;
        uint32_t right;
        if (!short_operand(a, q, right, flags)) return read_expression(a, p, true, v, false);
        uint8_t next = optab(*q);
        if (next ? priority_of(next) > priority_of(code) || n == CHAIN_MAX : !is_endexp(*q))
            return read_expression(a, p, true, v, false);
        if (st == Status::Ok) {
            uint32_t out = 0;
            st = apply_simple(code, acc, right, out);
            acc = out;
        }
        if (!next) break;
        code = next;
    }
    if (st != Status::Ok) reduction_error(a, st);
    a.EXPRESSFLAGS |= flags;
    return {acc, q};
}

// SIMPLE_OPTAB: the operator code of a character in operator position when the operator cannot
// fail (+ - * & ! ^), 0 for any other character.
constexpr std::array<uint8_t, 256> make_simple_optab() {
    std::array<uint8_t, 256> t{};
    for (const char* c = "+-*&!^"; *c; ++c) t[uint8_t(*c)] = OPTAB[uint8_t(*c)];
    return t;
}
constexpr std::array<uint8_t, 256> SIMPLE_OPTAB = make_simple_optab();

// An operator of SIMPLE_OPTAB applied.
inline uint32_t apply_cannot_fail(uint8_t code, uint32_t l, uint32_t r) {
    switch (code) {
    case OP_ADD: return l + r;
    case OP_SUB: return l - r;
    case OP_MUL: return l * r;
    case OP_AND: return l & r;
    case OP_OR: return l | r;
    default: return l ^ r;
    }
}

// A number of the fronts below at `q`: "$" and hexadecimal digits, or a few decimal digits
// without suffix, as read_expr reads them; false for anything else.
[[gnu::always_inline]] inline bool front_number(Assembler& a, const uint8_t*& q, uint32_t& v) {
    if (*q == '$') {
        ++q;
        v = read_hex(a, q, nullptr);
        q += (*q | 0x20) == 'h';  // the H of $12H
        return true;
    }
    if (*q < '0' || *q > '9') return false;
    const uint8_t* s = q;
    v = 0;
    while (*q >= '0' && *q <= '9') v = v * 10 + uint32_t(*q++ - '0');
    return q - s <= 12 && !NUMBER_GOES_ON[*q];
}

// after_operand's second step, for 0*4+$10: `acc` is the value up to the operator `code` at `q`
// (one that cannot fail).  Another such operator of no higher priority and a number, then the end,
// are reduced here; anything else goes on to operator_chain from `p`, the first operand `v`.
[[gnu::noinline]] ExprValue second_operator(Assembler& a, const uint8_t* p, uint32_t v, const uint8_t* q,
                                            uint32_t acc, uint8_t code) {
    uint8_t next = SIMPLE_OPTAB[*q];
    if (next && priority_of(next) <= priority_of(code)) {
        ++q;
        uint32_t right;
        if (front_number(a, q, right) && is_endexp(*q)) return {apply_cannot_fail(next, acc, right), q};
    }
    return operator_chain(a, p, v, false);
}

// operator_chain, with the commonest cases first: one or two operators that cannot fail, of
// falling or equal priority, each followed by a number, then the end (C0&$FF, U0&$FFFF, C0*2,
// 0*4+$10).  Those are reduced here and in second_operator, routines that call nothing that
// returns, so that they need no frame; any other goes on to operator_chain from `p`.
[[gnu::noinline]] ExprValue after_operand(Assembler& a, const uint8_t* p, uint32_t v, bool ref) {
    uint8_t code = SIMPLE_OPTAB[*p];
    if (code && !(a.EXPRESSFLAGS & 0xC0)) {
        // `ref` is false: a name not defined yet has set bit 7 of EXPRESSFLAGS.
        const uint8_t* q = p + 1;
        uint32_t right;
        if (front_number(a, q, right)) {
            uint32_t acc = apply_cannot_fail(code, v, right);
            if (is_endexp(*q)) return {acc, q};
            return second_operator(a, p, v, q, acc, code);
        }
    }
    return operator_chain(a, p, v, ref);
}

// An expression that begins with a number other than a few decimal digits (see CONVEXPRESS).
[[gnu::noinline]] ExprValue number_expression(Assembler& a, const uint8_t* p) {
    NumberRead r = read_number_run(a, p);
    a.EXPRESSFLAGS = 0;
    if (!is_endexp(*r.end)) return after_operand(a, r.end, r.value, false);
    return {r.value, r.end};
}

// An expression that begins with a local name, or with a global one that the cache of short names
// does not answer (see name_expression): the name read in full and looked up.  The commonest, a
// defined name, has its flags stored once, with no token list.
[[gnu::noinline]] ExprValue name_lookup_expression(Assembler& a, const uint8_t* p) {
    const uint8_t* q = p;
    bool local = *q == '.';
    NameKey k;
    read_name(a, q, k);
    uint32_t r = local ? find_local(a, k) : find_global(a, k);
    if (r) {
        const Symbol& s = a.syms[r];
        if (!(s.flags & (SF_UNDEF | SF_EXTERN))) {
            a.EXPRESSFLAGS = uint8_t(s.flags & 0x3F);
            if (!is_endexp(*q)) return after_operand(a, q, s.value, false);
            return {s.value, q};
        }
    }
    // Not defined yet, or EXTERN: as the full reader takes it.
    a.EXPRESSFLAGS = 0;
    bool ref = false;
    uint32_t v = name_reference(a, k, local, r, ref);
    if (!is_endexp(*q)) return after_operand(a, q, v, ref);
    a.tok_len = 0;
    if (!ref) return {v, q};
    // A name not known yet: the token list of its one reference (the reference mark is in the
    // leading word; the end word follows the operand).
    ensure_token_room(a);
    store16(a.frp, REF_BIT);
    store32(a.frp + 2, v);
    store16(a.frp + 6, 0);
    a.tok_len = 8;
    return {0, q};
}

// An expression that begins with the name of a global label (see CONVEXPRESS; a local one goes
// to name_lookup_expression).  The commonest, a defined label of at most seven characters, is
// answered by the cache of short names that find_global asks first (a slot that holds the name
// holds the lookup's answer), in a routine that needs no frame: the name is read into a register
// by read_head, as read_name reads it, and no NameKey is filled in.  Any other name goes to
// name_lookup_expression, which reads it again.
[[gnu::noinline]] ExprValue name_expression(Assembler& a, const uint8_t* p) {
    uint64_t head;
    size_t n = read_head(p, head);
    if (n < 8) {
        const ShortName& slot = a.short_names[name_head_hash(head) & (SHORT_NAMES - 1)];
        if (slot.head == head) {
            const Symbol& s = a.syms[slot.rec];
            if (!(s.flags & (SF_UNDEF | SF_EXTERN))) {
                const uint8_t* q = p + n;
                a.EXPRESSFLAGS = uint8_t(s.flags & 0x3F);
                if (!is_endexp(*q)) return after_operand(a, q, s.value, false);
                return {s.value, q};
            }
        }
    }
    return name_lookup_expression(a, p);
}

// An expression that begins with "(" (see CONVEXPRESS).  A bracket holding a chain of operators
// of falling or equal priority, then nothing or another such chain, each operand a number or a
// defined name, is reduced here from left to right: the operators inside bind tighter than any
// outside, so that is the evaluator's order, and an error of the reductions is reported once the
// whole expression has been read.  The pointer of (dp),Y and (C0+1)&$7FFF are of this kind.
// Anything else is read from its "(" by the full reader.
[[gnu::noinline]] ExprValue bracket_chain(Assembler& a, const uint8_t* p) {
    const uint8_t* q = p + 1;
    if ((*q & 0xDF) == 'S' && (function_name(q, "STRLEN") || function_name(q, "STRCMP")))
        return read_expression(a, p, false, 0, false);
    uint32_t acc = 0;
    uint8_t code = 0;  // the operator before the operand being read; 0 before the first one
    uint8_t flags = 0;
    bool inside = true;
    Status st = Status::Ok;
    for (int n = 0; n <= CHAIN_MAX; ++n) {
        uint32_t right;
        if (!short_operand(a, q, right, flags)) break;
        if (!code) {
            acc = right;
        } else if (st == Status::Ok) {
            uint32_t out = 0;
            st = apply_simple(code, acc, right, out);
            acc = out;
        }
        uint8_t d = *q;
        if (inside && d == ')') {
            // The bracket closes: nothing follows, or a chain of its own.
            inside = false;
            d = *++q;
            if (!is_endexp(d)) {
                code = optab(d);
                if (!code) break;
                ++q;
                continue;
            }
        }
        if (!inside && is_endexp(d)) {
            if (st != Status::Ok) reduction_error(a, st);
            a.EXPRESSFLAGS = flags;
            return {acc, q};
        }
        uint8_t next = optab(d);
        if (!next || (code && priority_of(next) > priority_of(code))) break;
        code = next;
        ++q;
    }
    return read_expression(a, p, false, 0, false);
}

// bracket_chain, with its commonest case first, the pointer of (dp),Y: a hexadecimal number in
// brackets and nothing after them, read in a routine that needs no frame.
[[gnu::noinline]] ExprValue bracket_expression(Assembler& a, const uint8_t* p) {
    if (p[1] == '$') {
        const uint8_t* q = p + 2;
        uint32_t v = read_hex(a, q, nullptr);
        q += (*q | 0x20) == 'h';  // the H of $12H
        if (*q == ')' && is_endexp(q[1])) {
            a.EXPRESSFLAGS = 0;
            return {v, q + 1};
        }
    }
    return bracket_chain(a, p);
}

// EXPRESSION_START: what the first character of an expression begins, for read_expr (0: anything
// the full reader takes).  ES_NAME: a global name, ES_LOCAL: a local one (the dot).
constexpr uint8_t ES_NAME = 1, ES_HEX = 2, ES_DIGIT = 3, ES_BRACKET = 4, ES_LOCAL = 5;
constexpr std::array<uint8_t, 256> make_expression_start() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (is_name_start(uint8_t(c))) t[c] = ES_NAME;
        else if (c >= '0' && c <= '9') t[c] = ES_DIGIT;
    }
    t['$'] = ES_HEX;
    t['('] = ES_BRACKET;
    t['.'] = ES_LOCAL;
    return t;
}
constexpr std::array<uint8_t, 256> EXPRESSION_START = make_expression_start();

}  // namespace

// The commonest expressions are one number or one name, and a known operand, one operator and
// another: they are read without the full reader's state.  An operand followed by more goes to
// the full reader as its first operand.  The reading position goes in and out in registers.
ExprValue read_expr(Assembler& a, const uint8_t* p) {
    const uint8_t* q = p;
    uint8_t start = EXPRESSION_START[*q];
    uint32_t v;
    // In the order of their counts in ordinary sources: names, then numbers.
    if (start == ES_NAME) {
        return name_expression(a, p);
    } else if (start == ES_LOCAL) {
        return name_lookup_expression(a, p);
    } else if (start == ES_HEX) {
        ++q;
        v = read_hex(a, q, nullptr);
        q += (*q | 0x20) == 'h';  // the H of $12H
    } else if (start == ES_DIGIT) {
        // A few decimal digits without suffix: the common number, read here.
        v = 0;
        while (*q >= '0' && *q <= '9') v = v * 10 + uint32_t(*q++ - '0');
        if (q - p > 12 || NUMBER_GOES_ON[*q]) return number_expression(a, p);
    } else if (start == ES_BRACKET) {
        return bracket_expression(a, p);
    } else {
        return read_expression(a, p, false, 0, false);
    }
    a.EXPRESSFLAGS = 0;
    if (is_endexp(*q)) return {v, q};
    return after_operand(a, q, v, false);
}

ExprValue read_expr_full(Assembler& a, const uint8_t* p) { return read_expression(a, p, false, 0, false); }

uint32_t CONVEXPRESS(Assembler& a) {
    const uint8_t* p = a.P;
    uint32_t v = CONVEXPRESS(a, p);
    a.P = const_cast<uint8_t*>(p);
    return v;
}

uint32_t must_evaluate(Assembler& a, const uint8_t*& p) {
    uint32_t v = CONVEXPRESS(a, p);
    if (a.EXPRESSFLAGS & 0xC0) ERROR_ROUT(a, Msg::MustEvaluate);
    return v;
}
