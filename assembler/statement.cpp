// The statement loop: label field, keyword recognition, dispatch, line ends.
#include <array>

#include "asm.h"
#include "ins65816.h"
#include "kesto.h"

namespace {

// Keyword flags.
constexpr uint8_t K_SUFFIX = 1;  // takes an operand: "." may follow (a size suffix)
constexpr uint8_t K_KESTO = 2;   // also a keyword in KESTO mode
constexpr uint8_t K_ONLY_KESTO = 4;

using Handler = void (*)(Assembler&);

struct Keyword {
    const char* name;
    Handler handler;
    uint8_t flags;
};

void P_END(Assembler& a);
void P_KESTO(Assembler& a);
void P_ERRORPLUS(Assembler& a) { P_ER(a); }

constexpr uint8_t S = K_SUFFIX, KD = K_KESTO;

constexpr Keyword KEYWORDS[] = {
    // 65816 mnemonics (single-byte ones take no operand).
    {"ADC", P_ADC, S}, {"AND", P_AND, S}, {"ASL", P_ASL, S}, {"BCC", P_BCC, S}, {"BCS", P_BCS, S},
    {"BEQ", P_BEQ, S}, {"BIT", P_BIT, S}, {"BMI", P_BMI, S}, {"BNE", P_BNE, S}, {"BPL", P_BPL, S},
    {"BRA", P_BRA, S}, {"BRK", P_BRK, 0}, {"BRL", P_BRL, S}, {"BVC", P_BVC, S}, {"BVS", P_BVS, S},
    {"CLC", P_CLC, 0}, {"CLD", P_CLD, 0}, {"CLI", P_CLI, 0}, {"CLV", P_CLV, 0}, {"CMP", P_CMP, S},
    {"COP", P_COP, 0}, {"CPX", P_CPX, S}, {"CPY", P_CPY, S}, {"DEC", P_DEC, S}, {"DEX", P_DEX, KD},
    {"DEY", P_DEY, KD}, {"EOR", P_EOR, S}, {"INA", P_INA, 0}, {"INC", P_INC, S}, {"INX", P_INX, 0},
    {"INY", P_INY, 0}, {"JML", P_JML, S}, {"JMP", P_JMP, S}, {"JSL", P_JSL, S}, {"JSR", P_JSR, S},
    {"LDA", P_LDA, S}, {"LDX", P_LDX, S}, {"LDY", P_LDY, S}, {"LSR", P_LSR, S}, {"MVN", P_MVN, S},
    {"MVP", P_MVP, S}, {"NOP", P_NOP, 0}, {"ORA", P_ORA, S}, {"PEA", P_PEA, S}, {"PEI", P_PEI, S},
    {"PER", P_PER, S}, {"PHA", P_PHA, 0}, {"PHB", P_PHB, 0}, {"PHD", P_PHD, 0}, {"PHK", P_PHK, 0},
    {"PHP", P_PHP, 0}, {"PHX", P_PHX, 0}, {"PHY", P_PHY, 0}, {"PLA", P_PLA, 0}, {"PLB", P_PLB, 0},
    {"PLD", P_PLD, 0}, {"PLP", P_PLP, 0}, {"PLX", P_PLX, 0}, {"PLY", P_PLY, 0}, {"REP", P_REP, S | KD},
    {"ROL", P_ROL, S}, {"ROR", P_ROR, S}, {"RTI", P_RTI, 0}, {"RTL", P_RTL, 0}, {"RTS", P_RTS, 0},
    {"SBC", P_SBC, S}, {"SEC", P_SEC, 0}, {"SED", P_SED, 0}, {"SEI", P_SEI, 0}, {"SEP", P_SEP, S},
    {"STA", P_STA, S}, {"STP", P_STP, 0}, {"STX", P_STX, S}, {"STY", P_STY, S}, {"STZ", P_STZ, S},
    {"TAX", P_TAX, 0}, {"TAY", P_TAY, 0}, {"TCD", P_TCD, 0}, {"TCS", P_TCS, 0}, {"TDC", P_TDC, 0},
    {"TRB", P_TRB, S}, {"TSB", P_TSB, S}, {"TSC", P_TSC, 0}, {"TSX", P_TSX, 0}, {"TXA", P_TXA, 0},
    {"TXS", P_TXS, 0}, {"TXY", P_TXY, 0}, {"TYA", P_TYA, 0}, {"TYX", P_TYX, 0}, {"WAI", P_WAI, 0},
    {"XBA", P_XBA, 0}, {"XCE", P_XCE, 0}, {"SWA", P_XBA, 0},
    {"LONGA", P_LONGA, 0}, {"LONGI", P_LONGI, 0}, {"SHORTA", P_SHORTA, 0}, {"SHORTI", P_SHORTI, 0},
    {"SETDBR", P_SETDBR, 0},
    // Directives.
    {"EQU", P_EQU, KD}, {"EQUR", P_EQUR, KD}, {"PUBLIC", P_PUBLIC, 0}, {"EXTERN", P_EXTERN, KD},
    {"LOCAL", P_LOCAL, KD}, {"DB", P_DB, KD}, {"DW", P_DW, KD}, {"DS", P_DS, KD},
    {"ELSEIF", P_ELSEIF, KD}, {"ENDC", P_ENDC, KD},
    {"MACRO", P_MACRO, KD}, {"ENDM", P_ENDM, KD}, {"MEXIT", P_MEXIT, 0}, {"CHECKMAC", P_CHECKMAC, KD},
    {"REPT", P_REPT, KD}, {"ENDR", P_ENDR, KD}, {"IRP", P_IRP, KD}, {"IRS", P_IRS, KD},
    // STRING works in KESTO mode too: the internal source declares its variables after KESTO ON.
    {"STRING", P_STRING, KD}, {"STRCPY", P_STRCPY, 0}, {"SUBSTR", P_SUBSTR, 0}, {"UPPER", P_UPPER, 0},
    {"LOWER", P_LOWER, 0}, {"DEFS", P_DEFS, KD},
    {"INCLUDE", P_INCLUDE, KD}, {"INCDIR", P_INCDIR, KD}, {"END", P_END, KD}, {"KESTO", P_KESTO, KD},
    {"FAIL", P_FAIL, 0}, {"SUPPRESS", P_SUPPRESS, 0}, {"RELEASE", P_RELEASE, 0},
    {"LIST", P_LIST, KD}, {"PRINTF", P_PRINTF, KD}, {"TYPE", P_TYPE, 0}, {"DEFERROR", P_DEFERROR, 0},
    {"DEFEND", P_DEFEND, 0},
    {"INCBIN", P_INCBIN, KD}, {"INCCOL", P_INCCOL, KD}, {"FOPEN", P_FOPEN, KD}, {"FCLOSE", P_FCLOSE, KD},
    {"CLOSE", P_FCLOSE, K_ONLY_KESTO}, {"WRITE", P_WRITE, 0}, {"RUN", P_RUN, KD}, {"TIME", P_TIME, KD},
    {"DATE", P_DATE, 0}, {"ORG", P_ORG, KD}, {"OUTPUT", P_OUTPUT, 0},
};

// A statement word's letters, folded to upper case, packed first letter lowest: the key of
// the keyword index.  Words of more than 8 letters are no keywords.
constexpr uint64_t pack(const char* s) {
    uint64_t v = 0;
    for (int i = 0; s[i]; ++i) v |= uint64_t(uint8_t(s[i])) << (8 * i);
    return v;
}

constexpr size_t NKEYWORDS = sizeof KEYWORDS / sizeof KEYWORDS[0];
static_assert(NKEYWORDS < 255, "keyword numbers are bytes");

// The keyword index is a perfect hash: every keyword has a slot of its own, so a lookup is one
// multiplication, one slot and one comparison, without probing.  The multiplier is searched
// while compiling.  Each mode has its own slots, which lead only to the keywords it knows.
constexpr unsigned SLOT_BITS = 12;
constexpr unsigned slot_of(uint64_t key, uint64_t mul) { return unsigned((key * mul) >> (64 - SLOT_BITS)); }

constexpr bool perfect(uint64_t mul) {
    std::array<bool, size_t(1) << SLOT_BITS> used{};
    for (const Keyword& k : KEYWORDS) {
        unsigned s = slot_of(pack(k.name), mul);
        if (used[s]) return false;
        used[s] = true;
    }
    return true;
}

constexpr uint64_t find_multiplier() {
    uint64_t m = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 10000; ++i, m += 0x5851F42D4C957F2Eull)
        if (perfect(m | 1)) return m | 1;
    return 0;
}
constexpr uint64_t KEY_MUL = find_multiplier();
static_assert(KEY_MUL != 0, "no perfect multiplier for the keyword index");

// SYMBOLCHAR classes of a line's first character.
enum : uint8_t { SC_LABEL = 0, SC_EOL = 1, SC_BAD = 2, SC_COMMENT = 127, SC_CR = 254, SC_SPACE = 255 };

constexpr std::array<uint8_t, 256> make_symbolchar() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = SC_BAD;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = SC_LABEL;
    t['_'] = t['.'] = t['{'] = t['|'] = t['}'] = t['~'] = t[127] = SC_LABEL;
    t[26] = SC_EOL;
    t['*'] = t[';'] = SC_COMMENT;
    t['\r'] = SC_CR;
    t[' '] = t['\t'] = SC_SPACE;
    return t;
}

struct KeywordTable {
    std::array<uint8_t, size_t(1) << SLOT_BITS> slot[2]{};  // per PARSETYPE: entry number, 0 = none
    // A keyword as the dispatcher needs it: the key it compares and the handler it calls, in
    // arrays of 8-byte items, so that the keyword's number indexes both without a multiplication.
    // Entry 0 stands for no keyword: its key is none that a word packs to.
    std::array<uint64_t, NKEYWORDS + 1> key{~uint64_t(0)};
    std::array<Handler, NKEYWORDS + 1> handler{};
    std::array<bool, NKEYWORDS + 1> suffix{};  // "." may follow
    // The statement loop's other tables, beside the index, so that one base address reaches
    // them all: SYMBOLCHAR, and SEPARATOR for the end of a keyword.
    std::array<uint8_t, 256> symbolchar = make_symbolchar();
    std::array<bool, 256> separator = SEPARATOR;
    unsigned find(const std::array<uint8_t, size_t(1) << SLOT_BITS>& slots, uint64_t key) const {
        return slots[slot_of(key, KEY_MUL)];
    }
};

constexpr KeywordTable make_keyword_table() {
    KeywordTable t{};
    for (size_t i = 0; i < NKEYWORDS; ++i) {
        const Keyword& k = KEYWORDS[i];
        t.key[i + 1] = pack(k.name);
        t.handler[i + 1] = k.handler;
        t.suffix[i + 1] = (k.flags & K_SUFFIX) != 0;
        unsigned s = slot_of(t.key[i + 1], KEY_MUL);
        if (!(k.flags & K_ONLY_KESTO)) t.slot[0][s] = uint8_t(i + 1);
        if (k.flags & (K_KESTO | K_ONLY_KESTO)) t.slot[1][s] = uint8_t(i + 1);
    }
    return t;
}
constexpr KeywordTable KEYWORD_TABLE = make_keyword_table();
constexpr const std::array<uint8_t, 256>& SYMBOLCHAR = KEYWORD_TABLE.symbolchar;

// No keyword begins with IF: such words go to P_IF whatever follows, after the index missed.
constexpr bool none_begins_with_if() {
    for (const Keyword& k : KEYWORDS)
        if (k.name[0] == 'I' && k.name[1] == 'F') return false;
    return true;
}
static_assert(none_begins_with_if());

// KWLETTER: a letter of a statement word, folded to upper case; 0 for any other character.
constexpr std::array<uint8_t, 256> make_kwletter() {
    std::array<uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = uint8_t(c);
    return t;
}
constexpr std::array<uint8_t, 256> KWLETTER = make_kwletter();

// The forms of IF that P_IF recognises by their letters after IF, in both modes.
constexpr const char* IF_FORMS[] = {"IF",  "IFEQ", "IFNE", "IFGT", "IFGE", "IFLT", "IFLE",
                                    "IFD", "IFND", "IFC",  "IFNC", "IFS",  "IFNS"};

}  // namespace

std::vector<KeywordName> keyword_names() {
    std::vector<KeywordName> out;
    for (const Keyword& k : KEYWORDS)
        out.push_back({k.name, (k.flags & K_ONLY_KESTO) == 0, (k.flags & (K_KESTO | K_ONLY_KESTO)) != 0});
    for (const char* f : IF_FORMS) out.push_back({f, true, true});
    out.push_back({"ERROR+", true, false});  // ERROR followed by "+", 65816 mode only
    kesto_keyword_names(out);
    return out;
}

namespace {

void P_END(Assembler& a) {
    // The line ends as usual; the level ends where its next line would begin.
    Level& lv = a.levels[a.SOURCELEV];
    if (lv.kind == LV_MORE) lv.kind = LV_FILE;
    lv.end_now = true;
    a.ASSEMFLAGS |= AF_END_LEVEL;
}

void P_KESTO(Assembler& a) {
    a.PARSETYPE = read_on_off(a) ? 1 : 0;
    a.ASSEMFLAGS |= AF_MODE_CHANGED;  // the statement loop of the mode takes the next line
}

// The "?" statement: shows the value of the expression that follows.
void P_EXPR(Assembler& a) {
    if (a.EXPRSUR) return;
    const uint8_t* p = a.P;
    const uint8_t* s = p;
    uint32_t v = CONVEXPRESS(a, p);
    if (a.EXPRESSFLAGS & 0xC0) ERROR_ROUT(a, Msg::MustEvaluate);
    const uint8_t* e = s;
    while (!is_separator(*e)) ++e;
    NEEDCR(a);
    std::string out = "Expression:";
    out.append(reinterpret_cast<const char*>(s), size_t(e - s));
    char buf[64];
    std::snprintf(buf, sizeof buf, " at line %u has a value of %d(", unsigned(a.LINE), int32_t(v));
    out += buf;
    int bytes = v > 0xFFFFFF ? 4 : v > 0xFFFF ? 3 : v > 0xFF ? 2 : 1;
    std::snprintf(buf, sizeof buf, "%0*X)\r\n", bytes * 2, unsigned(v));
    out += buf;
    a.host.console(out.data(), out.size());
    a.P = const_cast<uint8_t*>(p);
}

// Bit 7 of each byte of w that is no letter (after folding to upper case, a letter's byte is
// from 'A' to 'Z' and has bit 7 clear), the other bits clear.
inline uint32_t non_letters(uint32_t w) {
    uint32_t x = w & 0xDFDFDFDFu;
    uint32_t y = x & 0x7F7F7F7Fu;             // no byte carries into the next below
    uint32_t from_a = y + 0x3F3F3F3Fu;        // bit 7: 'A' or above
    uint32_t past_z = y + 0x25252525u;        // bit 7: above 'Z'
    return ~(from_a & ~past_z & ~x) & 0x80808080u;
}

// Calls the handler of keyword number i when it is the keyword `key` and `next`, the character
// after its letters at q, ends it.
inline bool dispatch(Assembler& a, unsigned i, uint64_t key, uint8_t* q) {
    // Most statements are keywords: a match is laid out as the straight path.
    if (__builtin_expect(KEYWORD_TABLE.key[i] != key, 0)) return false;
    uint8_t next = *q;  // read only after the letters before it matched
    bool ends = KEYWORD_TABLE.separator[next] || (next == '.' && KEYWORD_TABLE.suffix[i]);
    if (__builtin_expect(!ends, 0)) return false;
    a.P = q;
    KEYWORD_TABLE.handler[i](a);
    return true;
}

// Dispatches the statement field of the current line in mode MODE (PARSETYPE); the reading
// position is at the blank before it.
template <uint8_t MODE>
void parse_statement(Assembler& a) {
    uint8_t* p = a.P + 1;
    // Letters and most other first characters are above the blank: one test.
    while (*p <= ' ' && (*p == ' ' || *p == '\t')) ++p;
    // KESTO mode: the coprocessor's own words first, then the keywords both modes share.
    if (MODE == 1) {
        a.P = p;
        if (PARSEKESTO(a)) return;
        p = a.P;
    }
    const auto& slots = KEYWORD_TABLE.slot[MODE];
    // Most statement words are three-letter mnemonics, and most others have four letters
    // (ENDR, REPT, ENDC): the first three, then four bytes, folded, are looked up as they
    // are.  Folding makes no letter of another byte, so only a word of that many letters can
    // match, and the test of what follows rejects a longer one: any other word goes the
    // general way.  The bytes read belong to the line or to the end mark after it.
    uint32_t w = load4(p);
    uint64_t key3 = w & 0x00DFDFDFu;
    if (dispatch(a, KEYWORD_TABLE.find(slots, key3), key3, p + 3)) return;
    uint64_t key4 = w & 0xDFDFDFDFu;
    if (dispatch(a, KEYWORD_TABLE.find(slots, key4), key4, p + 4)) return;
    a.P = p;
    // A word beginning with IF, of any length: IFEQZEROVALUE is IFEQ of ZEROVALUE.  Folded, the
    // first two bytes are IF only when they are those two letters.
    if ((w & 0xDFDFu) == pack("IF")) {
        P_IF(a, p);
        return;
    }
    // Read the word's letters four at a time, folded, packed into one number: the first 8 of
    // them, and whether more follow.  Four more bytes are read only after four letters, and so
    // belong to the line or to the end mark after it, as above.
    uint64_t key = w & 0xDFDFDFDFu;
    unsigned n;
    if (uint32_t stop = non_letters(w)) {
        n = unsigned(__builtin_ctz(stop)) >> 3;
        if (n == 0) {  // no word: an empty line, a comment, "=" or "?"
            uint8_t c = *p;
            if (c == '\r' || c == ';' || c == '*') return;
            if (c == '=') {
                a.P = p + 1;
                P_SET(a);
                return;
            }
            if (c == '?') {
                a.P = p + 1;
                P_EXPR(a);
                return;
            }
        }
    } else {
        uint32_t w2 = load4(p + 4);
        key |= uint64_t(w2 & 0xDFDFDFDFu) << 32;
        stop = non_letters(w2);
        n = stop ? 4 + (unsigned(__builtin_ctz(stop)) >> 3) : 8;
    }
    if (n < 8) key &= (uint64_t(1) << (8 * n)) - 1;
    uint8_t* q = p + n;
    if (n >= 1 && (n < 8 || KWLETTER[*q] == 0)) {  // a word of more than 8 letters is no keyword
        if (dispatch(a, KEYWORD_TABLE.find(slots, key), key, q)) return;
        if (MODE == 0 && n == 5 && key == pack("ERROR") && *q == '+' && is_separator(q[1])) {
            a.P = q + 1;
            P_ERRORPLUS(a);
            return;
        }
    }
    // Not a keyword: a macro call.
    MACROCALL(a, p);
}

// The line ends that are not the usual CR LF: text after the operand, a comment line.  Kept
// out of the statement loop, which has the usual one inline.
[[gnu::noinline]] uint8_t* rest_of_line(Assembler& a, uint8_t* p) {
    return line_after(a.levels[a.SOURCELEV], p);
}

// Passes the rest of the line and its line end.
inline void end_line(Assembler& a) {
    uint8_t* p = a.P;
    if (__builtin_expect(load2(p) == ('\r' | '\n' << 8), 1)) p += 2;  // the usual CR LF: one load
    else p = rest_of_line(a, p);
    a.P = p;
    a.LINE++;
}

// A line begins: its state is cleared, its write position noted.
inline void begin_line(Assembler& a) {
    a.stmt_has_label = false;
    a.line_listed = false;
    a.LASTPCADDR = write_position(a);  // a line without a statement has no bytes
}

// The ASSEMFLAGS bits that ask for work at a statement's end besides the usual.
constexpr uint8_t AF_RARE_WORK = 1 | 4 | AF_LEVEL_ENTERED | AF_END_LEVEL | AF_MODE_CHANGED;

// One pass in mode MODE over the lines of the current level and those it enters, until the
// pass ends, the mode changes or a statement is abandoned.
template <uint8_t MODE>
void run_lines(Assembler& a) {
    uint8_t cls;
    // The line of an END was abandoned after the END: its level ends here.
    if (a.ASSEMFLAGS & AF_END_LEVEL) goto end_level;
    for (;;) {
        begin_line(a);
        cls = SYMBOLCHAR[*a.P];
        // Most lines are a statement after a blank that ends in CR LF and asks for none of the
        // rarer work: the branch hints lay that path out without jumps.
        if (__builtin_expect(cls == SC_SPACE, 1)) {
        statement:
            a.star_pc = a.PCADDR;
            parse_statement<MODE>(a);
        } else if (cls == SC_EOL) {
        at_mark:
            if (leave_level(a)) continue;  // the next chunk of the same file
            if (a.pass_over) return;
        } else if (cls == SC_LABEL) {
            const uint8_t* p = a.P;
            ADDSYMBOL(a, p);
            a.P = const_cast<uint8_t*>(p);
            cls = SYMBOLCHAR[*a.P];
            if (cls == SC_SPACE) goto statement;
            if (cls != SC_CR && cls != SC_COMMENT) ERROR_ROUT(a, Msg::IllegalChar);
        } else if (cls == SC_BAD) {
            ERROR_ROUT(a, Msg::IllegalChar);
        }
        // End of the statement: its bytes advance the program counter (a line without a
        // statement wrote none), then the rarer work, all asked for in ASSEMFLAGS: a new
        // level, a pending duplicate, the listing, the end of the level or of the mode.
        if (__builtin_expect(a.ASSEMFLAGS & AF_RARE_WORK, 0)) {
            if (a.ASSEMFLAGS & AF_LEVEL_ENTERED) {
                a.ASSEMFLAGS &= uint8_t(~AF_LEVEL_ENTERED);
                continue;  // its first line is next
            }
            a.PCADDR = advance_pc(a.PCADDR, write_position(a) - a.LASTPCADDR);
            if (a.ASSEMFLAGS & 1) {
                a.ASSEMFLAGS &= uint8_t(~1);
                ERROR_ROUT(a, Msg::DefinedTwice);
            }
            if ((a.ASSEMFLAGS & 4) && !a.line_listed) list_line(a, a.P);
            end_line(a);
            line_end_checks(a);
            if (a.ASSEMFLAGS & AF_END_LEVEL) {
            end_level:
                a.ASSEMFLAGS &= uint8_t(~AF_END_LEVEL);
                begin_line(a);
                goto at_mark;
            }
            if (a.ASSEMFLAGS & AF_MODE_CHANGED) return;  // the next line is read in the new mode
            continue;
        }
        a.PCADDR = advance_pc(a.PCADDR, write_position(a) - a.LASTPCADDR);
        end_line(a);
        line_end_checks(a);
    }
}

}  // namespace

bool read_on_off(Assembler& a) {
    skip_blanks(a);
    uint8_t c1 = uint8_t(a.P[0] & 0xDF), c2 = uint8_t(a.P[1] & 0xDF);
    if (c1 == 'O' && c2 == 'N') return true;
    if (c1 == 'O' && c2 == 'F') return false;
    ERROR_ROUT(a, Msg::BadParameter);
}

void skip_blanks(const uint8_t*& p) {
    while (*p == ' ' || *p == '\t') ++p;
}

void skip_blanks(Assembler& a) {
    uint8_t* p = a.P;
    while (*p == ' ' || *p == '\t') ++p;
    a.P = p;
}

uint32_t advance_pc(uint32_t pc, uint32_t n) {
    // The 16-bit offset carries into the bank byte.
    return (pc + n) & 0xFFFFFF;
}

void skip_line_end(Assembler& a) { end_line(a); }


// Resumes after an abandoned statement: the rest of its line is skipped.
static void recover(Assembler& a) {
    a.ASSEMFLAGS &= uint8_t(~AF_LEVEL_ENTERED);
    uint8_t* p = a.P;
    Level& lv = a.levels[a.SOURCELEV];
    bool at_mark = *p == 26 && (p == lv.text || p[-1] == '\n');
    if (!at_mark) skip_line_end(a);
}

void ASSEMBLE(Assembler& a) {
    std::string& s = a.internal_source;
    s = " deferror \"%d:%f (%l), %e%u.%s%n\"\r\n"
        " defend \"%n%[7]ie Error(s).%t%[7]iw Warning(s).%n%[7]is Symbols.%t%[7]ib Bytes.%t%t%[7]il Lines.%n\"\r\n"
        " IFND __notitle\r\n"
        " printf \"";
    s += a.variant.title;
    s += "%n\"\r\n"
         " printf \"%kK Free,  %$date_str%n\"\r\n"
         " ENDC\r\n"
         "_KELM\r\n"
         "_TORVAX\r\n"
         " DATE _DATE\r\n"
         "_DAY = _DATE&$ff\r\n"
         "_MONTH = _DATE>>8&$ff\r\n"
         "_YEAR = _DATE>>16\r\n"
         " IFD __kesto\r\n"
         " KESTO ON\r\n"
         " ENDC\r\n";
    for (int i = 1; i <= 6; ++i) s += " STRING " + std::to_string(i) + "[150]\r\n";
    s += " include " + a.opt.source_name + "\r\n";
    s += '\x1a';
    s += '\0';
    a.levels[0].text = reinterpret_cast<uint8_t*>(&s[0]);
    a.P = a.levels[0].text;
    a.LINE = 1;
    a.ERRLINE = {0, 0};
    a.in_statement = true;
    while (!a.pass_over) {
        try {
            a.ASSEMFLAGS &= uint8_t(~AF_MODE_CHANGED);
            if (a.PARSETYPE == 1) run_lines<1>(a);
            else run_lines<0>(a);
        } catch (const StatementAbandoned&) {
            recover(a);
            line_end_checks(a);
        }
    }
    a.in_statement = false;
    a.PFTODISK = false;
}
