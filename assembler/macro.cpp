// Macros: MACRO ... ENDM definitions stored once as lightly normalised text, calls expanded at
// once into the expansion stack and read as a source level of their own, MEXIT and CHECKMAC.
#include <new>

#include "asm.h"

namespace {

uint8_t up(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }
bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }
bool is_line_end(uint8_t c) { return c == '\r' || c == '\n' || c == 26 || c == 0; }

// Is the word at p `w` (upper case) followed by a separator?
bool word_is(const uint8_t* p, const char* w) {
    for (; *w; ++w, ++p)
        if (up(*p) != uint8_t(*w)) return false;
    return is_separator(*p);
}

// Appends to the macro store; a store that cannot grow ends the run.  The bound counts the
// bodies' bytes (`counted`), not the lists of their escapes.
void store(Assembler& a, const void* s, size_t n, bool counted = true) {
    std::vector<uint8_t>& m = a.macro_store;
    if (!counted) a.macro_escape_bytes += n;
    else if (m.size() - a.macro_escape_bytes + n > MACRO_STORE_MAX) fatal(a, Msg::NeedMacroMemory);
    try {
        const uint8_t* b = static_cast<const uint8_t*>(s);
        m.insert(m.end(), b, b + n);
    } catch (const std::bad_alloc&) {
        fatal(a, Msg::NeedMacroMemory);
    }
}

void store_byte(Assembler& a, uint8_t c) { store(a, &c, 1); }

// Reads the named-parameter list of a MACRO line (p just after '['); on an error the names read
// so far stay in force and the error is reported without abandoning the definition.
void read_param_names(Assembler& a, const uint8_t* p) {
    a.param_names = 0;
    size_t used = 0;
    for (;;) {
        const uint8_t* s = p;
        while (*p != ',' && *p != ']' && !is_line_end(*p)) ++p;
        if (is_line_end(*p)) return report_error(a, Msg::CloseBracketExpected, p);
        if (a.param_names == MAX_PARAM_NAMES) return report_error(a, Msg::TooManyParams, p);
        size_t n = size_t(p - s);
        if (used + n > PARAM_NAMES_SIZE) return report_error(a, Msg::ParamNamesTooLong, p);
        std::memcpy(a.MACROPPTRS + used, s, n);
        used += n;
        a.param_name_end[a.param_names++] = uint16_t(used);
        if (*p == ']') return;
        ++p;
    }
}

// The declared name that the text after a '{' (up to e) starts with, followed by '}' or a
// separator: its position (0 for the first name), or -1.  `len` gets the name's length.
int find_param_name(const Assembler& a, const uint8_t* t, const uint8_t* e, size_t& len) {
    size_t start = 0;
    for (int j = 0; j < a.param_names; start = a.param_name_end[j], ++j) {
        size_t n = a.param_name_end[j] - start;
        if (n > size_t(e - t)) continue;
        size_t i = 0;
        while (i < n && t[i] == uint8_t(a.MACROPPTRS[start + i])) ++i;
        if (i < n) continue;
        if (t[n] == '}' || is_separator(t[n])) {
            len = n;
            return j;
        }
    }
    return -1;
}

// Stores the text [s, e) with every {name} rewritten to its positional escape.  Returns false
// (after reporting) when a brace names no declared parameter.
bool store_rewritten(Assembler& a, const uint8_t* s, const uint8_t* e, const uint8_t* line) {
    while (s < e) {
        const uint8_t* b = static_cast<const uint8_t*>(std::memchr(s, '{', size_t(e - s)));
        if (!b) b = e;
        store(a, s, size_t(b - s));
        if (b == e) return true;
        if (b + 1 < e && b[1] == '{') {
            store(a, "{{", 2);
            s = b + 2;
            continue;
        }
        size_t len = 0;
        int j = find_param_name(a, b + 1, e, len);
        if (j < 0 || j >= 35) {  // the 36th name has no escape character
            report_error(a, j < 0 ? Msg::CantFindParam : Msg::TooManyParams, line);
            return false;
        }
        uint8_t esc[2] = {'\\', uint8_t(j < 9 ? '1' + j : 'A' + (j - 9))};
        store(a, esc, 2);
        s = b + 1 + len;
        if (*s == '}') ++s;
    }
    return true;
}

// Reads the lines of a definition after the MACRO line, up to its ENDM, into the store (or,
// when `keep` is false, only past them).  Leaves the reading position after the ENDM word.
void read_body(Assembler& a, uint8_t* p, bool keep) {
    for (;;) {
        if (*p == 26) {
            Level& lv = a.levels[a.SOURCELEV];
            if (lv.kind == LV_MORE && !lv.end_now && READMORESOURCE(a, lv)) {
                p = lv.text;
                continue;
            }
            a.P = p;
            fatal(a, Msg::MissingEndm);
        }
        uint8_t* line = p;
        uint8_t* lf = p;
        while (*lf != '\n' && *lf != 26) ++lf;
        uint8_t* next = *lf == '\n' ? lf + 1 : lf;
        uint8_t* end = lf > line && lf[-1] == '\r' ? lf - 1 : lf;  // the line's text ends here
        if (*line == ';' || *line == '*') {  // comment lines are not stored, but counted
            a.LINE++;
            p = next;
            continue;
        }
        // The label field runs to the first blank.
        uint8_t* lab_end = line;
        while (lab_end < end && !is_blank(*lab_end)) ++lab_end;
        uint8_t* rest = lab_end;
        while (rest < end && is_blank(*rest)) ++rest;
        if (word_is(rest, "ENDM")) {
            // A label on the ENDM line becomes a line of its own.
            if (keep && lab_end > line && store_rewritten(a, line, lab_end, line)) store(a, "\r\n", 2);
            a.P = rest + 4;
            return;
        }
        if (keep) {
            size_t mark = a.macro_store.size();
            bool ok = store_rewritten(a, line, lab_end, line);
            if (ok && rest < end) {
                store_byte(a, '\t');
                ok = store_rewritten(a, rest, end, line);
            }
            if (!ok) {
                a.macro_store.resize(mark);  // the line that failed is left out (and was listed
                a.LINE++;                    // after its message)
                p = next;
                continue;
            }
            store(a, "\r\n", 2);
        }
        if (a.ASSEMFLAGS & 4) list_line(a, line);
        a.LINE++;
        p = next;
    }
}

// "Macro defined twice", after its console line naming the macro.
[[noreturn]] void defined_twice(Assembler& a, const NameKey& k) {
    NEEDCR(a);
    a.host.console("\t       Macro defined twice is : ");
    a.host.console(k.text, k.n);
    a.host.console("\r\n", 2);
    ERROR_ROUT(a, Msg::MacroDefinedTwice);
}

// Advances MACNUM: the last letters count A to Y and carry, the first counts on without
// wrapping; past Z the text grows by a letter, so that every expansion keeps its own labels.
void advance_macnum(Assembler& a) {
    char* m = a.MACNUM;
    for (int i = a.MACNUM_LEN - 1; i > 0; --i) {
        if (m[i] < 'Y') {
            m[i]++;
            return;
        }
        m[i] = 'A';
    }
    if (m[0] < 'Z') {
        m[0]++;
        return;
    }
    if (a.MACNUM_LEN < sizeof a.MACNUM) {
        m[0] = 'B';
        for (int i = 1; i <= a.MACNUM_LEN; ++i) m[i] = 'A';
        a.MACNUM_LEN++;
    }
}

// The characters that end a macro call's parameter: a table, as every byte of a parameter is
// tested.
constexpr std::array<bool, 256> make_param_end() {
    std::array<bool, 256> t{};
    t[0] = true;
    for (const char* c = "\t\n\r ,;\x1a"; *c; ++c) t[uint8_t(*c)] = true;
    return t;
}
constexpr std::array<bool, 256> PARAM_END = make_param_end();
bool param_end(uint8_t c) { return PARAM_END[c]; }

// Reads the parameters of a call at p into a.params; returns their count.  A parameter that
// begins with a character that ends one is empty.
uint32_t read_params(Assembler& a, const uint8_t*& p) {
    const uint8_t* q = p;
    while (is_blank(*q)) ++q;
    p = q;
    if (*q == ';' || is_line_end(*q)) return 0;
    CallParam* cp = a.params;
    for (;;) {
        if (cp == a.params + MAX_CALL_PARAMS) ERROR_ROUT(a, Msg::TooManyParams);
        const uint8_t* s = q;
        if (*q == '<') {
            s = ++q;
            while (*q != '>') {
                if (is_line_end(*q)) ERROR_ROUT(a, Msg::AngledBracket);
                ++q;
            }
            *cp++ = {s, uint32_t(q - s)};
            ++q;
        } else {
            while (!param_end(*q)) ++q;
            *cp++ = {s, uint32_t(q - s)};
        }
        if (*q != ',') break;
        ++q;
    }
    p = q;
    return uint32_t(cp - a.params);
}

// Copies a piece of an expansion.  Pieces are a few bytes long, where a call to the library
// costs more than the copy.
inline void copy_piece(uint8_t* d, const uint8_t* s, size_t n) {
    if (n > 16) {
        std::memcpy(d, s, n);
    } else if (n >= 8) {
        uint64_t x, y;
        std::memcpy(&x, s, 8);
        std::memcpy(&y, s + n - 8, 8);
        std::memcpy(d, &x, 8);
        std::memcpy(d + n - 8, &y, 8);
    } else if (n >= 4) {
        uint32_t x, y;
        std::memcpy(&x, s, 4);
        std::memcpy(&y, s + n - 4, 4);
        std::memcpy(d, &x, 4);
        std::memcpy(d + n - 4, &y, 4);
    } else if (n) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// The stored body of the macro entry r: its text and length.
uint32_t macro_body(const Assembler& a, uint32_t r, const uint8_t*& body) {
    const uint8_t* m = a.macro_store.data() + a.syms[r].value;
    body = m + 4;
    return load4(m);
}

// What an escape of a body stands for: a parameter (its number from 0, below ESC_SPECIAL) or
// one of these.
constexpr uint8_t ESC_SPECIAL = 64;
constexpr uint8_t ESC_SIZE = 64;     // \0, the call's size letter
constexpr uint8_t ESC_NUMBER = 65;   // \@, the expansion's own label text
constexpr uint8_t ESC_STRING = 66;   // \$, a string variable's text
constexpr uint8_t ESC_BACKSLASH = 67;
constexpr uint8_t ESC_BAD = 68;      // "Bad parameter specified" when the expansion meets it
constexpr uint8_t ESC_AT_END = 69;   // a backslash that ends the body: the same

uint8_t escape_kind(uint8_t c) {
    if (c >= '1' && c <= '9') return uint8_t(c - '1');
    if (up(c) >= 'A' && up(c) <= 'Z') return uint8_t(9 + (up(c) - 'A'));
    switch (c) {
    case '0': return ESC_SIZE;
    case '@': return ESC_NUMBER;
    case '$': return ESC_STRING;
    case '\\': return ESC_BACKSLASH;
    default: return ESC_BAD;
    }
}

// Bytes after a stored macro that a piece of its body may be copied with: the expansion copies
// short pieces 16 bytes at a time.
constexpr size_t BODY_SLACK = 16;

// Stores, after the end mark of the body at `body` (len bytes), where its escapes are and what
// each stands for: their count, then per escape the offset of its backslash in the body with
// the kind (escape_kind) in the top byte, as the expansion meets them.  Every expansion then
// goes from escape to escape without searching or decoding the text.
void store_escapes(Assembler& a, size_t body, uint32_t len) {
    size_t count_at = a.macro_store.size();
    uint8_t count[4] = {0, 0, 0, 0};
    store(a, count, 4, false);
    uint32_t n = 0;
    for (uint32_t i = 0; i < len;) {
        const uint8_t* t = a.macro_store.data() + body;
        if (t[i] != '\\') {
            ++i;
            continue;
        }
        uint32_t kind = i + 1 < len ? escape_kind(t[i + 1]) : ESC_AT_END;
        uint32_t w = i | kind << 24;  // a body is shorter than 16 MB
        uint8_t at[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
        store(a, at, 4, false);
        ++n;
        i += 2;  // the character after the backslash says what it stands for
    }
    for (int i = 0; i < 4; ++i) a.macro_store[count_at + i] = uint8_t(n >> (8 * i));
    uint8_t slack[BODY_SLACK] = {0};
    store(a, slack, sizeof slack, false);
}

// Writes the expansion of the body at `body` (len bytes, its escapes listed after its end mark)
// to the top of the expansion stack and returns its end.  The stack has room for 16 bytes
// written at any place before its end mark.
uint8_t* expand(Assembler& a, const uint8_t* body, uint32_t len) {
    uint8_t* out = a.MACROBUF + a.MACROPTR;
    uint8_t* lim = a.MACROBUF + MACROBUF_SIZE - 2;  // room for the end-of-level mark
    // An expansion that filled the stack to its end mark leaves no room for one inside it.
    if (out > lim) ERROR_ROUT(a, Msg::MacroBufFull);
    auto put = [&](const void* s, size_t n) {
        if (n > size_t(lim - out)) ERROR_ROUT(a, Msg::MacroBufFull);
        copy_piece(out, static_cast<const uint8_t*>(s), n);
        out += n;
    };
    // A piece of the body: up to 16 bytes in one copy (the body is followed by BODY_SLACK
    // readable bytes).
    auto put_body = [&](const uint8_t* s, size_t n) {
        if (n > size_t(lim - out)) ERROR_ROUT(a, Msg::MacroBufFull);
        if (n <= 16) {
            uint64_t x, y;
            std::memcpy(&x, s, 8);
            std::memcpy(&y, s + 8, 8);
            std::memcpy(out, &x, 8);
            std::memcpy(out + 8, &y, 8);
        } else {
            std::memcpy(out, s, n);
        }
        out += n;
    };
    const uint8_t* b = body;
    const uint8_t* be = body + len;
    const uint8_t* esc = be + 2;
    uint32_t escapes = load4(esc);
    for (uint32_t k = 0; k < escapes; ++k) {
        // A string name after \$ ends before the next backslash: b has not passed it.
        uint32_t w = load4(esc + 4 + 4 * k);
        const uint8_t* bs = body + (w & 0xFFFFFF);
        uint8_t kind = uint8_t(w >> 24);
        put_body(b, size_t(bs - b));
        b = bs + 2;
        if (kind < ESC_SPECIAL) {
            if (kind < a.NPARS) put(a.params[kind].text, a.params[kind].len);
            continue;
        }
        switch (kind) {
        case ESC_SIZE: put(&a.BSCHAR, 1); break;
        case ESC_NUMBER: {
            // MACNUM is brought up to date only where it is used.
            for (; a.macnum_behind; --a.macnum_behind) advance_macnum(a);
            put("_", 1);
            put(a.MACNUM, a.MACNUM_LEN);
            break;
        }
        case ESC_STRING: {
            size_t e = find_string(a, b);
            const char* t = string_text(a, e);
            put(t, std::strlen(t));
            break;
        }
        case ESC_BACKSLASH: put("\\", 1); break;
        default: ERROR_ROUT(a, Msg::BadParameter);
        }
    }
    if (b < be) put_body(b, size_t(be - b));
    *out++ = 26;
    *out++ = 0;
    return out;
}

// find_macro through the macros found since the last definition.
// A name of at most eight characters is its head and length; a longer one is compared with the
// record's.
uint32_t seen_macro(Assembler& a, const NameKey& k) {
    Assembler::MacroSeen& m = a.macros_seen[k.hash & (Assembler::MACROS_SEEN - 1)];
    uint64_t head = name_head(k);
    if (m.rec && m.head == head && m.len == k.len &&
        (k.n <= 8 || std::memcmp(a.syms[m.rec].name + 8, k.text + 8, k.n - 8) == 0))
        return m.rec;
    uint32_t r = find_macro(a, k);
    if (r) m = {head, k.len, r};
    return r;
}

}  // namespace

void P_MACRO(Assembler& a) {
    if (a.ASSEMFLAGS & 4) list_line(a, a.P);
    // The name is the line's label.
    uint8_t* line = a.P;
    const uint8_t* text = a.levels[a.SOURCELEV].text;
    while (line > text && line[-1] != '\n') --line;
    const uint8_t* q = a.P;
    skip_blanks(q);
    if (*q == '[') read_param_names(a, q + 1);
    uint8_t* after = a.P;
    while (*after != '\n' && *after != 26) ++after;
    if (*after == '\n') ++after;
    if (is_blank(*line)) {
        report_error(a, Msg::MacroNoName, a.P);
        a.LINE++;
        read_body(a, after, false);
        return;
    }
    const uint8_t* lp = line;
    NameKey k;
    read_name(a, lp, k);
    for (Assembler::MacroSeen& m : a.macros_seen) m = {};  // a name may now find another macro
    uint32_t existing = find_macro(a, k);
    uint32_t r = a.LASTSYMPTR;
    bool just_made = a.stmt_has_label && a.label_was_global && r == a.syms.size() - 1 &&
                     a.syms[r].flags == SF_SYMBOL;
    if (just_made) {
        if (a.CHECKMACRO && existing) defined_twice(a, k);
        restore_parent(a);  // a macro is no parent of local labels
        a.SYMBOLS--;
        label_to_macro(a, r, k);
    } else {
        a.ASSEMFLAGS &= uint8_t(~1);  // a label of this name may exist: the macro is separate
        if (existing) defined_twice(a, k);
        r = new_record(a, k, store_name(a, k), SF_MACRO, 0, 0);
    }
    size_t start = a.macro_store.size();
    a.syms[r].value = uint32_t(start);
    uint8_t len[4] = {0, 0, 0, 0};
    store(a, len, 4);
    a.LINE++;
    read_body(a, after, true);
    uint32_t n = uint32_t(a.macro_store.size() - start - 4);
    for (int i = 0; i < 4; ++i) a.macro_store[start + i] = uint8_t(n >> (8 * i));
    store(a, "\\", 2);  // the end mark: a backslash and a 0 byte
    store_escapes(a, start + 4, n);
}

void P_ENDM(Assembler& a) { ERROR_ROUT(a, Msg::SpuriousEndm); }

void P_MEXIT(Assembler& a) {
    // Only an expansion's own lines can end it (not a file or RUN line it entered).
    if (a.NUMMACS == 0 || a.levels[a.SOURCELEV].kind != LV_MACRO) ERROR_ROUT(a, Msg::NotInMacro);
    const Level& below = a.levels[a.SOURCELEV - 1];
    // Conditionals and repeat blocks opened in the expansion are discarded.
    a.NUMIFS = below.saved_ifs;
    a.NUMREPTS = below.saved_repts;
    // The expansion ends after this line: an end-of-level mark right after its line end.
    uint8_t* e = a.P;
    while (*e != '\n' && *e != 26) ++e;
    if (*e == '\n') e[1] = 26;
}

void P_CHECKMAC(Assembler& a) { a.CHECKMACRO = read_on_off(a); }

void MACROCALL(Assembler& a, uint8_t* word) {
    // ENDM and ENDR are recognised by their four letters, whatever follows them.  The four bytes
    // belong to the line or to the end mark after it (the statement's dispatch reads them too);
    // a byte with its bit 5 cleared is a letter only when it was that letter, in either case.
    uint32_t w = load4(word);
    if ((w & 0x00DFDFDFu) == ('E' | 'N' << 8 | 'D' << 16)) {
        uint8_t c3 = uint8_t((w >> 24) & 0xDF);
        if (c3 == 'M') {
            a.P = word + 4;
            return P_ENDM(a);
        }
        if (c3 == 'R') {
            a.P = word + 4;
            return P_ENDR(a);
        }
    }
    const uint8_t* p = word;
    NameKey k;
    read_name(a, p, k, CALL_NAME_CHAR.data());
    uint32_t r = seen_macro(a, k);
    if (!r) ERROR_ROUT(a, Msg::UnknownInstruction);
    if (a.ASSEMFLAGS & 4) list_line(a, word);
    uint8_t size = 'N';
    if (*p == '.') {
        ++p;
        if (!is_line_end(*p)) size = up(*p++);
    }
    uint32_t n = read_params(a, p);
    if (a.SOURCELEV >= MAX_LEVELS) fatal(a, Msg::OutOfLevels);
    a.BSCHAR = size;
    a.NPARS = n;
    a.macnum_behind++;  // the call's own MACNUM, made when \@ asks for it
    const uint8_t* body;
    uint32_t len = macro_body(a, r, body);
    uint8_t* text = a.MACROBUF + a.MACROPTR;
    uint8_t* end = expand(a, body, len);
    count_reread(a, uint64_t(end - text));
    a.P = const_cast<uint8_t*>(p);
    enter_macro_level(a, text, a.syms[r].name);
    a.MACROPTR = uint32_t(end - a.MACROBUF);
    a.NARG = n;
    if (a.NARGADDR) a.syms[a.NARGADDR].value = n;
}
