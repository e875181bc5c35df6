// The formatted-output engine (PRINTF, the error format, the end message, RUN and DEFS), the
// number printers and the directives PRINTF, DEFERROR, DEFEND and TYPE.
#include <cstdio>

#include "asm.h"

// Turns an operand into text and delivers it. P_PRINTF2 walks the comma-separated items: quoted
// ones go to string_item, which hands each "%" command to percent, and the others are evaluated
// and printed as numbers. The items share one Formatter, which appends to a.PRINTFDEST, and one
// operand pointer, passed by reference so that each reader resumes where the last stopped. The
// result goes to the console, to PFHANDLE, or stays in the buffer when PFOUTPUT is set, as
// format_only does.
size_t BIN2DECL(uint32_t v, char* out) {
    char tmp[12];
    size_t n = 0;
    bool neg = int32_t(v) < 0;
    // Unsigned negation also covers 0x80000000, whose magnitude 2147483648 has no int32_t value.
    uint32_t u = neg ? 0u - v : v;
    // The body runs at least once, so zero gives "0"; the digits come out lowest first and are
    // copied back in reverse.
    do {
        tmp[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    size_t k = 0;
    if (neg) out[k++] = '-';
    while (n) out[k++] = tmp[--n];
    out[k] = 0;
    return k;
}

// `out` needs 9 bytes: eight digits and the terminating zero.
void BIN2HEXL(uint32_t v, char* out) { std::snprintf(out, 9, "%08X", unsigned(v)); }
void BIN2HEXB(uint8_t v, char* out) { std::snprintf(out, 3, "%02X", unsigned(v)); }

namespace {

struct NumFormat {
    bool hex = false;
    // One digit, 0 to 9; put_number uses it and the fill for decimal output only.
    int width = 0;
    uint8_t fill = ' ';
};

// One formatting: the output text and the string field state.
struct Formatter {
    Assembler& a;
    uint8_t* out;
    size_t cap;
    size_t len = 0;
    bool field = false;
    unsigned width = 0;
    uint8_t fill = ' ';
    unsigned col = 0;

    // Bytes beyond `cap` are dropped without an error, so `len` never passes the buffer. The
    // column is left alone: callers that want it moved use counted or change `col` themselves.
    void put(uint8_t c) {
        if (len < cap) out[len++] = c;
    }
    void put(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) put(uint8_t(s[i]));
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    // Text produced by a command that counts towards the string field's column.
    void counted(const char* s, size_t n) {
        // The text is written whole even past the field's width; the advanced column then cuts
        // later literal characters and shortens the padding.
        put(s, n);
        col += unsigned(n);
    }
    void counted(const char* s) { counted(s, std::strlen(s)); }
};

[[noreturn]] void warn(Assembler& a, Msg m) { ERROR_ROUT(a, m); }

// The end of a field after its width: an optional "," and fill character, then "]".
uint8_t field_end(Assembler& a, const uint8_t*& p, uint8_t fill) {
    if (*p == ',') {
        ++p;
        if (*p == '\r') warn(a, Msg::BadField);
        // Any character but a carriage return is taken as the fill, even "]": "[5,]]" pads with
        // "]".
        fill = *p++;
    }
    if (*p != ']') warn(a, Msg::BadField);
    ++p;
    return fill;
}

// Reads an optional ":$" for hex, then an optional "[digit,fill]"; with neither, p does not move.
// "[6,0]" gives width 6 and fill "0", while "[12]" fails because field_end finds "2" where "]" is
// due.
NumFormat read_num_format(Assembler& a, const uint8_t*& p) {
    NumFormat f;
    if (*p == ':') {
        if (p[1] != '$') warn(a, Msg::BadRadix);
        f.hex = true;
        p += 2;
    }
    if (*p == '[') {
        ++p;
        if (*p < '0' || *p > '9') warn(a, Msg::BadField);
        f.width = *p++ - '0';
        f.fill = field_end(a, p, f.fill);
    }
    return f;
}

void put_number(Formatter& f, uint32_t v, const NumFormat& nf) {
    char buf[16];
    if (nf.hex) {
        BIN2HEXL(v, buf);
        f.put(buf, 8);
        return;
    }
    size_t n = BIN2DECL(v, buf);
    // The padding goes before the sign: -5 with width 4 and fill "0" prints "00-5". A number wider
    // than the field is not cut.
    for (size_t i = n; i < size_t(nf.width); ++i) f.put(nf.fill);
    f.put(buf, n);
}

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One "%" command inside a string item; p is just after the "%".
void percent(Formatter& f, const uint8_t*& p) {
    Assembler& a = f.a;
    // A format between "%" and the letter is accepted for every command, but only "i" and "k" use
    // it.
    NumFormat nf = read_num_format(a, p);
    uint8_t c = *p++;
    uint8_t lc = (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c;
    switch (lc) {
    case '%': f.counted("%", 1); return;
    case '$': {
        const uint8_t* q = p;
        size_t e = find_string(a, q);
        p = q;
        f.counted(string_text(a, e));
        return;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
        uint8_t second = *p;
        if (second == '\r') warn(a, Msg::BadPercent);
        ++p;
        // "%31" sends ESC[31m. Both characters are consumed even with ANSIFLAG off, and the
        // sequence takes no column of the field.
        if (a.ANSIFLAG) {
            f.put(27);
            f.put('[');
            f.put(c);
            f.put(second);
            f.put('m');
        }
        return;
    }
    case 'b': f.counted("\b", 1); return;
    case 'c':
        // The search starts one level below the current one and goes outwards, stopping at the
        // nearest macro; level 0 is not looked at.
        for (int i = a.SOURCELEV - 1; i > 0; --i) {
            if (a.levels[i].kind == LV_MACRO) {
                f.counted(a.levels[i].level_name);
                break;
            }
        }
        return;
    case 'd': f.put(a.err_kind_text); return;
    case 'e': f.put(a.err_text); return;
    case 'f': f.counted(current_file_name(a)); return;
    case 'h': {
        int h1 = hex_digit(p[0]);
        // The second character is read only if the first is a digit, so a line end there is not
        // passed. "%h41" gives 4 * 16 + 1 = 65, "A".
        int h2 = h1 < 0 ? -1 : hex_digit(p[1]);
        if (h1 < 0 || h2 < 0) warn(a, Msg::BadHexPrintf);
        f.put(uint8_t(h1 * 16 + h2));
        p += 2;
        return;
    }
    case 'i': {
        uint8_t l = *p++;
        if (l >= 'A' && l <= 'Z') l = uint8_t(l + 32);
        uint32_t v;
        switch (l) {
        case 'b': v = a.image.total; break;  // code and data bytes generated so far
        case 'w': v = a.WARNINGS; break;
        case 'e': v = a.ERRORS; break;
        case 'l': v = a.TOTALLINES; break;
        case 'f': v = a.NUMFILES; break;
        case 's': v = a.SYMBOLS; break;
        default: --p; warn(a, Msg::BadPercent);
        }
        put_number(f, v, nf);
        return;
    }
    case 'k': put_number(f, a.host.avail_mem_kb(), nf); return;
    case 'l': {
        std::string pos;
        position_text(a, pos);
        f.counted(pos.data(), pos.size());
        return;
    }
    case 'm': {
        const char* n = a.levels[a.SOURCELEV].level_name;
        if (n) f.counted(n);
        return;
    }
    case 'n':
        f.put("\r\n", 2);
        // A field's width counts from the start of the new line.
        f.col = 0;
        return;
    case 'p':
        if (a.PARENTPTR) f.counted(a.syms[a.PARENTPTR].name);
        return;
    case 'q': f.counted("\"", 1); return;
    case 's': a.ASSEMFLAGS |= 2; return;
    case 't':
        f.put('\t');
        f.col += 8;
        return;
    case 'u':
        if (a.missing_symbol) {
            f.counted(" \"", 2);
            f.counted(a.missing_symbol);
            f.counted("\"", 1);
        }
        return;
    case 'x': {
        // The format for "x" follows the letter and replaces the one read before it.
        NumFormat own = read_num_format(a, p);
        uint32_t v = must_evaluate(a, p);
        if (*p != '\r') ++p;  // the delimiter after the expression
        put_number(f, v, own);
        return;
    }
    default: --p; warn(a, Msg::BadPercent);
    }
}

void string_item(Formatter& f, const uint8_t*& p) {
    Assembler& a = f.a;
    uint8_t quote = *p++;
    f.field = false;
    f.col = 0;
    f.fill = ' ';
    if (*p == '[') {
        if (p[1] == '[') {
            f.put('[');
            p += 2;
        } else {
            ++p;
            if (*p < '0' || *p > '9') warn(a, Msg::BadField);
            unsigned w = 0;
            while (*p >= '0' && *p <= '9') {
                w = w * 10 + unsigned(*p++ - '0');
                // Tested at each digit, so w stays at or below 2559 and cannot overflow.
                if (w > 255) warn(a, Msg::BadField);
            }
            f.fill = field_end(a, p, f.fill);
            f.field = true;
            f.width = w;
        }
    }
    for (;;) {
        uint8_t c = *p;
        if (c == quote) {
            ++p;
            // Padding comes at the closing quote, so the text is left-aligned: "[6,.]AB" prints
            // "AB....".
            if (f.field)
                while (f.col < f.width) {
                    f.put(f.fill);
                    ++f.col;
                }
            return;
        }
        if (c == '\r' || c == '\n' || c == 26 || c == 0) ERROR_ROUT(a, Msg::MissingEndQuotes);
        ++p;
        if (c == '%') {
            percent(f, p);
            continue;
        }
        // The column counts dropped characters too: "[3]ABCDE" prints "ABC" and needs no padding.
        ++f.col;
        if (!f.field || f.col <= f.width) f.put(c);
    }
}

// Restores the engine's output settings when a formatting ends, also by an error.
struct OutputSettings {
    Assembler& a;
    bool fmtonly;
    uint8_t* dest;
    size_t cap;
    explicit OutputSettings(Assembler& as) : a(as), fmtonly(as.PFOUTPUT), dest(as.PRINTFDEST), cap(as.pf_cap) {}
    ~OutputSettings() {
        a.PFOUTPUT = fmtonly;
        a.PRINTFDEST = dest;
        a.pf_cap = cap;
    }
};

}  // namespace

void P_PRINTF2(Assembler& a, const uint8_t* operand) {
    // Suppressed printing leaves formatting for RUN, STRING and DEFS working.
    if (!a.DOINGERR && !a.PRTFLAG && !a.PFOUTPUT) return;
    Formatter f{a, a.PRINTFDEST, a.pf_cap};
    const uint8_t* p = operand;
    for (;;) {
        uint8_t c = *p;
        if (c == '"' || c == '\'') {
            string_item(f, p);
        } else if (is_separator(c)) {
            warn(a, Msg::BadLeading);
        } else if (c == ';') {
            ++p;  // an item without text
        } else {
            NumFormat nf = read_num_format(a, p);
            uint32_t v = must_evaluate(a, p);
            put_number(f, v, nf);
        }
        c = *p;
        if (c == ',') {
            ++p;
            continue;
        }
        if (is_separator(c)) break;
        warn(a, Msg::BadLeading);
    }
    // Set before the output is chosen, as format_only returns it; no terminating zero is stored.
    a.PFSTRLEN = f.len;
    if (a.PFOUTPUT) return;
    // Only text that reaches the console decides whether the console line is open.
    if (a.PFTODISK) {
        a.host.write_bytes(a.PFHANDLE, f.out, f.len);
        return;
    }
    a.NEEDLF = !(f.len >= 2 && f.out[f.len - 2] == '\r' && f.out[f.len - 1] == '\n');
    a.host.console(f.out, f.len);
}

size_t format_only(Assembler& a, const uint8_t* operand, uint8_t* dest, size_t cap) {
    OutputSettings saved(a);
    a.PFOUTPUT = true;
    a.PRINTFDEST = dest;
    a.pf_cap = cap;
    P_PRINTF2(a, operand);
    return a.PFSTRLEN;
}

void P_PRINTF(Assembler& a) {
    skip_blanks(a);
    P_PRINTF2(a, a.P);
}

namespace {

// Keeps the operand unexpanded, from its opening quote to the line end, and closes it with a
// carriage return as P_PRINTF2 expects. `store` must hold max + 3 bytes, and it is unchanged on an
// error because both checks come before the copy.
void COPYPF(Assembler& a, uint8_t* store, size_t max) {
    skip_blanks(a);
    if (*a.P != '"') ERROR_ROUT(a, Msg::MissingOpenQuotes);
    const uint8_t* e = a.P;
    while (*e != '\r' && *e != '\n' && *e != 26) ++e;
    size_t n = size_t(e - a.P);
    if (n > max) ERROR_ROUT(a, Msg::OperandTooLong);
    std::memcpy(store, a.P, n);
    store[n] = '\r';
    store[n + 1] = '\n';
    store[n + 2] = 0;
}

}  // namespace

void P_DEFERROR(Assembler& a) { COPYPF(a, a.DEFAULTERR, 197); }
void P_DEFEND(Assembler& a) { COPYPF(a, a.ENDMESSAGE, 192); }

void P_TYPE(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    const char* name = read_file_name(a, p);
    a.P = const_cast<uint8_t*>(p);
    int h = a.host.open_file(name);
    if (h < 0) ERROR_ROUT(a, Msg::CantOpenFile);
    char buf[8192];
    for (;;) {
        long n = a.host.read_bytes(h, buf, sizeof buf);
        if (n < 0) {
            // Closed first, since ERROR_ROUT does not return.
            a.host.close_file(h);
            ERROR_ROUT(a, Msg::CantOpenFile);
        }
        if (n == 0) break;
        a.host.console(buf, size_t(n));
    }
    a.host.close_file(h);
}
