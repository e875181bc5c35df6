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
uint8_t optab(uint8_t c) {
    switch (c) {
    case '>': return OP_GT;
    case '<': return OP_LT;
    case '=': return OP_EQ;
    case '+': return OP_ADD;
    case '-': return OP_SUB;
    case '*': return OP_MUL;
    case '/': return OP_DIV;
    case '!': return OP_OR;
    case '&': return OP_AND;
    case '^': return OP_XOR;
    case '~': return OP_NOT2;
    case '|': return OP_MOD;
    default: return 0;
    }
}

// HEXVAL: the value of a hexadecimal digit, 0xFF for any other character.
constexpr std::array<uint8_t, 256> make_hexval() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = 0xFF;
    for (int c = '0'; c <= '9'; ++c) t[c] = uint8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[c] = t[c + 32] = uint8_t(c - 'A' + 10);
    return t;
}
constexpr std::array<uint8_t, 256> HEXVAL = make_hexval();

int digit_value(uint8_t c) { return HEXVAL[c] == 0xFF ? -1 : HEXVAL[c]; }

// Reads hexadecimal digits: leading zeros skipped, at most 10 more, value modulo 2^32.
uint32_t read_hex(Assembler& a, const uint8_t*& p, const uint8_t* end) {
    if (!end) {
        // Up to the first character that is no digit (the form after "$").
        while (*p == '0') ++p;
        uint32_t v = 0;
        const uint8_t* s = p;
        for (uint8_t d; (d = HEXVAL[*p]) != 0xFF; ++p) v = v * 16 + d;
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

// A number that starts with a digit: decimal, or hexadecimal / binary by its suffix.
uint32_t read_number(Assembler& a, const uint8_t*& p) {
    const uint8_t* s = p;
    const uint8_t* q = p;
    // The common number: a few decimal digits and no suffix.  Anything else (hexadecimal
    // letters or a suffix after the digits, very many digits) is read below from the start.
    uint32_t dec = 0;
    while (*q >= '0' && *q <= '9') dec = dec * 10 + uint32_t(*q++ - '0');
    if (q - s <= 12 && HEXVAL[*q] == 0xFF && *q != 'H' && *q != 'h') {
        p = q;
        return dec;
    }
    q = p;
    while (digit_value(*q) >= 0) ++q;
    size_t run = size_t(q - s) - (*s == '0' ? 1 : 0);
    if (*q == 'H' || *q == 'h') {
        if (run > 12) ERROR_ROUT(a, Msg::TooManyDigits);
        const uint8_t* d = s;
        uint32_t v = read_hex(a, d, q);
        p = q + 1;
        return v;
    }
    if (q[-1] == 'B' || q[-1] == 'b') {
        const uint8_t* d = s;
        uint32_t v = read_bin(a, d, q - 1);
        p = q;
        return v;
    }
    uint32_t v = 0;
    int n = 0;
    for (const uint8_t* d = s; d < q; ++d) {
        if (*d > '9') ERROR_ROUT(a, Msg::IllegalBase);  // hexadecimal letters in a decimal number
        if (d == s && *d == '0') continue;
        if (++n > 12) ERROR_ROUT(a, Msg::TooManyDigits);
        v = v * 10 + uint32_t(*d - '0');
    }
    p = q;
    return v;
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

void ensure_token_room(Assembler& a) {
    if (a.frp && size_t(a.fr_end - a.frp) >= TOKEN_MAX + 64) return;
    constexpr size_t BLOCK = 1 << 17;
    a.fr_blocks.emplace_back(new uint8_t[BLOCK]);
    a.frp = a.fr_blocks.back().get();
    a.fr_end = a.frp + BLOCK;
}

}  // namespace

namespace {

bool is_name_start(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.'; }

// A name in an expression: its value when it is defined.  Otherwise its record, for a
// reference in the token list, with `ref` set (a new name gets a placeholder).  EXPRESSFLAGS
// gains the name's bits.
inline uint32_t name_operand(Assembler& a, const NameKey& k, bool local, bool& ref) {
    uint32_t r = local ? find_local(a, k) : find_global(a, k);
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
    const char* stored = a.symtext.store(k.text, k.n);
    uint32_t rec = new_record(a, k, stored, SF_SYMBOL | SF_UNDEF, 0, local ? a.PARENTPTR : 0);
    a.SYMBOLS++;
    ref = true;
    return rec;
}

// An expression of one name, read without the machinery of the full reader (see lone_operand).
// A name not known yet gets the token list of its one reference.
[[gnu::noinline]] bool lone_name(Assembler& a, const uint8_t*& p, uint32_t& value) {
    const uint8_t* q = p;
    NameKey k;
    read_name(a, q, k);
    if (!is_endexp(*q)) return false;
    a.EXPRESSFLAGS = 0;
    bool ref = false;
    value = name_operand(a, k, *p == '.', ref);
    p = q;
    a.tok_len = 0;
    if (ref) {
        // The reference mark is in the leading word; the end word follows the operand.
        ensure_token_room(a);
        put16(a.frp, REF_BIT);
        put32(a.frp + 2, value);
        put16(a.frp + 6, 0);
        a.tok_len = 8;
        value = 0;
    }
    return true;
}

// The common expression of one number or one name: its value, or false when the expression is
// anything else (then nothing has changed, and the full reader reads the operand again).
bool lone_operand(Assembler& a, const uint8_t*& p, uint32_t& value) {
    const uint8_t* q = p;
    uint8_t c = *q;
    if (c == '$') {
        ++q;
        value = read_hex(a, q, nullptr);
        if (*q == 'H' || *q == 'h') ++q;
    } else if (c >= '0' && c <= '9') {
        value = read_number(a, q);
    } else if (is_name_start(c)) {
        return lone_name(a, p, value);
    } else {
        return false;
    }
    if (!is_endexp(*q)) return false;
    a.EXPRESSFLAGS = 0;
    a.tok_len = 0;
    p = q;
    return true;
}

// The full reader: any expression, compiled to a token list and evaluated when every name in it
// is defined.  Kept apart from the lone operands, which need none of its state.
[[gnu::noinline]] uint32_t read_expression(Assembler& a, const uint8_t*& p) {
    ensure_token_room(a);
    uint8_t* const start = a.frp;
    uint8_t* const limit = start + TOKEN_MAX - 8;
    uint8_t* t = start;
    put16(t, 0);
    uint8_t* lastop = t;
    t += 2;
    unsigned brackets = 0;
    unsigned max_pri = 0;
    int operands = 0;
    a.EXPRESSFLAGS = 0;
    auto put_operator = [&](uint8_t code) {
        unsigned pri = priority_of(code) + brackets;
        if (pri > max_pri) max_pri = pri;
        t[0] = uint8_t(pri);
        t[1] = code;
        lastop = t;
        t += 2;
    };
    for (;;) {
        // Operand position.
        uint32_t v = 0;
        bool ref = false;
        uint8_t c = *p;
        if (t + 6 > limit) ERROR_ROUT(a, Msg::ExpressionTooLong);
        if (c == '$') {
            ++p;
            v = read_hex(a, p, nullptr);
            if (*p == 'H' || *p == 'h') ++p;
        } else if (c == '%') {
            ++p;
            v = 0;
            int n = 0;
            while (*p == '0' || *p == '1') {
                if (++n > 32) ERROR_ROUT(a, Msg::TooManyDigits);
                v = v * 2 + uint32_t(*p++ - '0');
            }
            if (*p == 'B' || *p == 'b') ++p;
        } else if (c >= '0' && c <= '9') {
            v = read_number(a, p);
        } else if (c == '\'' || c == '"') {
            v = read_char_constant(a, p);
        } else if (c == '*') {
            ++p;
            v = a.star_pc;
        } else if (c == '@') {
            ++p;
            v = rom_position(a);
        } else if (is_name_start(c)) {
            NameKey k;
            read_name(a, p, k);
            v = name_operand(a, k, c == '.', ref);
        } else if (c == '(') {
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
        } else if (c == '+') {
            ++p;
            continue;
        } else if (c == '-' || c == '~' || c == '<' || c == '>') {
            uint8_t code = c == '-' ? OP_NEG : c == '~' ? OP_NOT : c == '<' ? OP_LOW : OP_HIGH;
            uint8_t prev = lastop[1];
            ++p;
            if ((c == '<' && prev == OP_LT && lastop != start) || (c == '>' && prev == OP_GT && lastop != start)) {
                lastop[1] = c == '<' ? OP_SHL : OP_SHR;
                lastop[0] = uint8_t(priority_of(OP_SHL) + brackets);
                continue;
            }
            put32(t, 0);
            t += 4;
            ++operands;
            put_operator(code);
            continue;
        } else {
            ERROR_ROUT(a, Msg::IllegalBase);
        }
        if (ref) lastop[0] |= REF_BIT;
        put32(t, v);
        t += 4;
        ++operands;
        // One known operand and nothing after it: its value is the result.
        if (operands == 1 && !ref && brackets == 0 && is_endexp(*p)) {
            a.tok_len = 0;
            return v;
        }
        // Operator position.
        for (;;) {
            c = *p;
            if (c == ')') {
                if (brackets < BRACKET_STEP) ERROR_ROUT(a, Msg::UnbalancedBrackets);
                brackets -= BRACKET_STEP;
                ++p;
                continue;
            }
            break;
        }
        uint8_t code = optab(c);
        if (code) {
            ++p;
            put_operator(code);
            continue;
        }
        if (!is_endexp(c)) ERROR_ROUT(a, Msg::IllegalOperator);
        break;
    }
    put16(t, 0);
    t += 2;
    a.tok_len = size_t(t - start);
    if (a.EXPRESSFLAGS & 0xC0) {
        // Operators inside eight brackets would carry the reference bit in a stored list.
        if (max_pri >= REF_BIT) ERROR_ROUT(a, Msg::UnbalancedBrackets);
        return 0;
    }
    if (operands == 1) return get32(start + 2);
    if (operands == 2) {
        // One operator (a unary one has the operand 0 before it): no evaluation stack needed.
        uint32_t out = 0;
        Status st = apply_op(start[7], get32(start + 2), get32(start + 8), out, true);
        if (st == Status::Ok) return out;
        if (st == Status::ShiftTooLarge) ERROR_ROUT(a, Msg::ShiftTooLarge);
        if (st == Status::DivideByZero) ERROR_ROUT(a, Msg::DivideByZero);
        if (st == Status::ModRange) ERROR_ROUT(a, Msg::ModRange);
        ERROR_ROUT(a, Msg::IllegalOperator);
    }
    EvalResult r = evaluate(start, a.tok_len, false, true, nullptr, nullptr);
    switch (r.status) {
    case Status::Ok: return r.value;
    case Status::ShiftTooLarge: ERROR_ROUT(a, Msg::ShiftTooLarge);
    case Status::DivideByZero: ERROR_ROUT(a, Msg::DivideByZero);
    case Status::ModRange: ERROR_ROUT(a, Msg::ModRange);
    default: ERROR_ROUT(a, Msg::IllegalOperator);
    }
}

}  // namespace

uint32_t CONVEXPRESS(Assembler& a, const uint8_t*& p) {
    uint32_t lone = 0;
    if (lone_operand(a, p, lone)) return lone;
    return read_expression(a, p);
}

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
