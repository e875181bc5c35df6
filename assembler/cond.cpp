// Conditional assembly: the IF forms, ELSEIF, ENDC and the skip scanner over raw source text.
#include "asm.h"

namespace {

uint8_t up(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

// c with bit 5 cleared: equal to an upper-case letter exactly when c is that letter in either
// case (no other byte folds to one), without up's branch.  Only for comparisons with letters.
uint8_t fold(uint8_t c) { return uint8_t(c & 0xDF); }

// IFD and IFND read names without creating placeholders for unknown globals.
struct NoPlaceholders {
    Assembler& a;
    explicit NoPlaceholders(Assembler& as) : a(as) { a.NOFRBLK = true; }
    ~NoPlaceholders() { a.NOFRBLK = false; }
};

// Is the word at p (just after its blanks) a conditional that the skip scanner counts?  Every
// word that opens a conditional when assembled counts, so that a skipped region nests as the
// assembled one would: IFEQ ... IFLE and IFNS whatever follows their fourth letter, IFS
// whatever follows its third.  IFV and IFNV count as well.
bool counted_if(const uint8_t* p) {
    if (up(p[0]) != 'I' || up(p[1]) != 'F') return false;
    if (is_separator(p[2])) return true;
    uint8_t c3 = up(p[2]), c4 = up(p[3]);
    static constexpr const char* PAIRS[] = {"EQ", "NE", "GT", "GE", "LT", "LE", "NS"};
    for (const char* e : PAIRS)
        if (c3 == uint8_t(e[0]) && c4 == uint8_t(e[1])) return true;
    if (c3 == 'S') return true;
    if ((c3 == 'D' || c3 == 'C' || c3 == 'V') && is_separator(p[3])) return true;
    if (c3 == 'N' && (c4 == 'D' || c4 == 'C' || c4 == 'V')) return is_separator(p[4]);
    return false;
}

bool word_is(const uint8_t* p, const char* w) {
    for (; *w; ++w, ++p)
        if (up(*p) != uint8_t(*w)) return false;
    return is_separator(*p);
}

// Does a RUN line on a skipped line produce a conditional?  p is just after "RUN".
bool run_opens_if(Assembler& a, uint8_t* line, uint8_t* p) {
    while (*p == ' ' || *p == '\t') ++p;
    uint8_t buf[PF_BUF + 8];
    uint8_t* saved = a.P;
    a.P = line;
    size_t n = 0;
    try {
        n = format_only(a, p, buf, RUN_TEXT);
    } catch (const StatementAbandoned&) {
        a.P = saved;
        return false;  // reported; the skip goes on
    }
    a.P = saved;
    buf[n] = '\r';
    buf[n + 1] = 0;
    if (n == 0 || (buf[0] != ' ' && buf[0] != '\t')) return false;
    const uint8_t* q = buf;
    skip_blanks(q);
    return counted_if(q);
}

// Conditional block decided: true continues, false skips.
void decide(Assembler& a, bool truth) {
    if (!truth) FINDENDC(a);
}

// IF with a comparison after its first expression e1, which ended at p.
[[gnu::noinline]] void compare_if(Assembler& a, const uint8_t* p, uint32_t e1) {
    enum { EQ, NE, GT, GE, LT, LE } op;
    uint8_t c1 = p[0], c2 = p[1];
    if (c1 == '<' || c1 == '>') {
        if (c2 == '=') {
            op = c1 == '<' ? LE : GE;
            p += 2;
        } else if (is_separator(c2)) {
            op = c1 == '<' ? LT : GT;
            p += 1;
        } else {
            ERROR_ROUT(a, Msg::NoSuchEa);
        }
    } else if (c1 == '=') {
        op = EQ;
        p += 2;
    } else {
        uint8_t u1 = up(c1), u2 = up(c2);
        if (u1 == 'E' && u2 == 'Q') op = EQ;
        else if (u1 == 'N' && u2 == 'E') op = NE;
        else if (u1 == 'G' && u2 == 'T') op = GT;
        else if (u1 == 'G' && u2 == 'E') op = GE;
        else if (u1 == 'L' && u2 == 'T') op = LT;
        else if (u1 == 'L' && u2 == 'E') op = LE;
        else ERROR_ROUT(a, Msg::NoSuchEa);
        p += 2;
    }
    skip_blanks(p);
    uint32_t e2 = CONVEXPRESS(a, p);
    if (a.EXPRESSFLAGS & 0x80) ERROR_ROUT(a, Msg::MustEvaluate);
    a.NUMIFS++;
    a.P = const_cast<uint8_t*>(p);
    int32_t l = int32_t(e1), r = int32_t(e2);
    bool t = op == EQ ? l == r : op == NE ? l != r : op == GT ? l > r : op == GE ? l >= r : op == LT ? l < r : l <= r;
    decide(a, t);
}

// IF: one expression, or two compared (compare_if).
void general_if(Assembler& a, const uint8_t* p) {
    skip_blanks(p);
    uint32_t e1 = CONVEXPRESS(a, p);
    if (a.EXPRESSFLAGS & 0x80) ERROR_ROUT(a, Msg::MustEvaluate);
    // The usual IF ends its line right after the expression: the reading position stays at
    // the CR (the line end passes it and the LF as one, a skip from the next line on).
    if (!(p[0] == '\r' && p[1] == '\n'))
        while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (*p == ';' || *p == '\n' || *p == '\r') {
        a.NUMIFS++;
        a.P = const_cast<uint8_t*>(p);
        decide(a, e1 != 0);
        return;
    }
    compare_if(a, p, e1);
}

// Reads a quoted text of IFC or IFNC; returns its start and length.
const uint8_t* quoted(Assembler& a, const uint8_t*& p, size_t& n) {
    uint8_t q = *p;
    if (q != '\'' && q != '"') ERROR_ROUT(a, Msg::BadParameter);
    const uint8_t* s = ++p;
    while (*p != q) {
        if (*p == '\r' || *p == '\n' || *p == 26 || *p == 0)
            ERROR_ROUT(a, q == '"' ? Msg::MissingDoubleQuote : Msg::MissingSingleQuote);
        ++p;
    }
    n = size_t(p - s);
    ++p;
    return s;
}

}  // namespace

namespace {

// The IF forms with letters after IF (IFEQ, IFD, ...), or a macro whose name begins with IF.
[[gnu::noinline]] void lettered_if(Assembler& a, const uint8_t* word) {
    uint8_t c3 = up(word[2]), c4 = up(word[3]);
    const uint8_t* p;
    enum Form { NONE, IFEQ, IFNE, IFGT, IFGE, IFLT, IFLE, IFD, IFND, IFC, IFNC, IFS, IFNS } form = NONE;
    switch (c3) {
    case 'C': if (is_separator(word[3])) form = IFC; break;
    case 'D': if (is_separator(word[3])) form = IFD; break;
    case 'E': if (c4 == 'Q') form = IFEQ; break;
    case 'G': form = c4 == 'T' ? IFGT : c4 == 'E' ? IFGE : NONE; break;
    case 'L': form = c4 == 'T' ? IFLT : c4 == 'E' ? IFLE : NONE; break;
    case 'N':
        if (c4 == 'E') form = IFNE;
        else if (c4 == 'S') form = IFNS;
        else if (c4 == 'D' && is_separator(word[4])) form = IFND;
        else if (c4 == 'C' && is_separator(word[4])) form = IFNC;
        break;
    case 'S': form = IFS; break;
    default: break;
    }
    if (form == NONE) {
        MACROCALL(a, const_cast<uint8_t*>(word));  // not a conditional: a macro name
        return;
    }
    p = word + ((form == IFC || form == IFD || form == IFS) ? 3 : 4);
    if (form == IFS) ++p;  // the character after IFS, whatever it is
    skip_blanks(p);
    a.NUMIFS++;
    bool t = false;
    switch (form) {
    case IFEQ: case IFNE: case IFGT: case IFGE: case IFLT: case IFLE: {
        int32_t v = int32_t(must_evaluate(a, p));
        t = form == IFEQ ? v == 0 : form == IFNE ? v != 0 : form == IFGT ? v > 0 : form == IFGE ? v >= 0
                                                         : form == IFLT ? v < 0 : v <= 0;
        break;
    }
    case IFD: case IFND: {
        NoPlaceholders guard(a);
        CONVEXPRESS(a, p);
        bool undefined = (a.EXPRESSFLAGS & 0x80) != 0;
        t = form == IFD ? !undefined : undefined;
        break;
    }
    case IFC: case IFNC: {
        size_t n1, n2;
        const uint8_t* s1 = quoted(a, p, n1);
        if (*p != ',') ERROR_ROUT(a, Msg::BadParameter);
        ++p;
        const uint8_t* s2 = quoted(a, p, n2);
        bool same = n1 == n2 && std::memcmp(s1, s2, n1) == 0;
        t = form == IFC ? same : !same;
        break;
    }
    case IFS: case IFNS: {
        size_t e = find_string(a, p);
        const char* text = string_text(a, e);
        if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
        ++p;
        uint32_t index = must_evaluate(a, p) & 0xFFFF;
        if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
        ++p;
        uint8_t ch = uint8_t(must_evaluate(a, p));
        // Past the end of the text there is no character: it compares as 0.
        uint8_t have = index < std::strlen(text) ? uint8_t(text[index]) : 0;
        t = form == IFS ? have == ch : have != ch;
        break;
    }
    default: break;
    }
    a.P = const_cast<uint8_t*>(p);
    decide(a, t);
}

}  // namespace

// The plain IF, the most common, has a short way of its own.
void P_IF(Assembler& a, const uint8_t* word) {
    if (is_separator(word[2])) general_if(a, word + 2);
    else lettered_if(a, word);
}

void P_ELSEIF(Assembler& a) {
    if (a.ASSEMFLAGS & 4) list_line(a, a.P);
    FINDENDC(a);
}

void P_ENDC(Assembler& a) {
    a.NUMIFS--;
    if (a.NUMIFS < 0) ERROR_ROUT(a, Msg::TooManyEndcs);
}

void FINDENDC(Assembler& a) {
    int temp = 0;
    // Lines passed and not yet added to LINE: they are added before anything reads it.
    uint32_t lines = 0;
    const Level* lv = &a.levels[a.SOURCELEV];  // again after a level or chunk change
    bool chunked = text_in_chunk(*lv);
    auto next_line = [&](uint8_t* q) {
        ++lines;
        return line_after(*lv, q, chunked);
    };
    auto count_lines = [&] {
        a.LINE += lines;
        lines = 0;
    };
    uint8_t* p = next_line(a.P);
    for (;;) {
        uint8_t c = *p;
        if (c == 26) {
            count_lines();
            Level& cur = a.levels[a.SOURCELEV];
            if (cur.kind == LV_RUN) {
                a.P = p;
                leave_level(a);
                lv = &a.levels[a.SOURCELEV];
                chunked = text_in_chunk(*lv);
                p = next_line(a.P);
                continue;
            }
            if (cur.kind == LV_MORE && READMORESOURCE(a, cur)) {
                chunked = text_in_chunk(cur);
                p = cur.text;
                continue;
            }
            a.P = p;
            ERROR_ROUT(a, Msg::PrematureEnd);
        }
        if (c == '\r') {
            p = next_line(p);
            continue;
        }
        if (c == ' ' || c == '\t' || is_separator(c)) {
            uint8_t* w = p;
            while (*w == ' ' || *w == '\t') ++w;
            uint8_t f = fold(*w);
            if (f == 'I') {
                if (counted_if(w)) ++temp;
            } else if (f == 'E') {
                // ENDC and ENDIF share their first three letters: tested once.
                uint8_t u1 = fold(w[1]);
                if (u1 == 'N' && fold(w[2]) == 'D') {
                    uint8_t u3 = fold(w[3]);
                    size_t n = u3 == 'C' ? 4 : u3 == 'I' && fold(w[4]) == 'F' ? 5 : 0;
                    if (n && is_separator(w[n]) && --temp < 0) {
                        count_lines();
                        a.NUMIFS--;
                        a.P = w + n;
                        return;
                    }
                } else if (u1 == 'L' && temp == 0 && word_is(w, "ELSEIF")) {
                    count_lines();
                    a.P = w + 6;
                    return;
                }
            } else if (f == 'R') {
                if (word_is(w, "RUN")) {
                    count_lines();
                    if (run_opens_if(a, p, w + 3)) ++temp;
                }
            }
        }
        p = next_line(p);
    }
}
