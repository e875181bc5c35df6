// The coprocessor instruction set in KESTO mode: the statement parser with KESTOTABLE and its
// keyword tree, and the handlers of every mnemonic.
#include <array>

#include "kesto.h"
#include "ins65816.h"
#include "tokens.h"

using namespace tok;

namespace {

constexpr uint8_t TO_R = 0x10, WITH_R = 0x20, FROM_R = 0xB0;
constexpr uint8_t ALT1 = 0x3D, ALT2 = 0x3E, ALT3 = 0x3F;  // the set prefixes

// Instructions without operands: one byte, or a set prefix and one byte.
struct Single {
    uint8_t prefix;  // 0 = none
    uint8_t op;
};
enum SingleIdx : uint8_t {
    I_STOP, I_NOP, I_CACHE, I_LSR, I_ROL, I_LOOP, I_PLOT, I_RPIX, I_SWAP, I_COLOUR, I_CMODE, I_NOT,
    I_MERGE, I_SBK, I_SEX, I_ASR, I_DIV2, I_ROR, I_LOB, I_FMULT, I_LMULT, I_HIB, I_GETC, I_RAMB,
    I_ROMB, I_GETB, I_GETBH, I_GETBL, I_GETBS,
};
constexpr Single SINGLETAB[] = {
    {0, 0x00}, {0, 0x01}, {0, 0x02}, {0, 0x03}, {0, 0x04}, {0, 0x3C}, {0, 0x4C}, {ALT1, 0x4C},
    {0, 0x4D}, {0, 0x4E}, {ALT1, 0x4E}, {0, 0x4F}, {0, 0x70}, {0, 0x90}, {0, 0x95}, {0, 0x96},
    {ALT1, 0x96}, {0, 0x97}, {0, 0x9E}, {0, 0x9F}, {ALT1, 0x9F}, {0, 0xC0}, {0, 0xDF}, {ALT2, 0xDF},
    {ALT3, 0xDF}, {0, 0xEF}, {ALT1, 0xEF}, {ALT2, 0xEF}, {ALT3, 0xEF},
};

// Arithmetic and logic: a register form and, where there is one, a four-bit immediate form.
struct Arith {
    uint8_t reg_prefix;  // 0 = none
    uint8_t reg_op;
    uint8_t imm_prefix;  // 0 = no immediate form
    uint8_t imm_op;
    uint8_t min_reg;     // lowest register
    bool imm_nonzero;    // immediate 1 to 15 (0 would be another instruction)
    bool three;          // has the three-operand form
};
enum ArithIdx : uint8_t { I_ADD, I_ADC, I_SUB, I_SBC, I_CMP, I_AND, I_BIC, I_OR, I_XOR, I_MULT, I_UMULT };
// Register 0 of AND and BIC (0x70) is MERGE and of XOR (0x3D 0xC0) HIB's opcode under a set
// prefix; immediate 0 of AND, BIC, OR and XOR likewise: those start at 1.
constexpr Arith ARITHTAB[] = {
    {0, 0x50, ALT2, 0x50, 0, false, true},     // ADD
    {ALT1, 0x50, ALT3, 0x50, 0, false, true},  // ADC
    {0, 0x60, ALT2, 0x60, 0, false, true},     // SUB
    {ALT1, 0x60, 0, 0, 0, false, true},        // SBC
    {ALT3, 0x60, 0, 0, 0, false, false},       // CMP
    {0, 0x70, ALT2, 0x70, 1, true, true},      // AND
    {ALT1, 0x70, ALT3, 0x70, 1, true, false},  // BIC
    {0, 0xC0, ALT2, 0xC0, 1, true, true},      // OR
    {ALT1, 0xC0, ALT3, 0xC0, 1, true, true},   // XOR
    {0, 0x80, ALT2, 0x80, 0, false, false},    // MULT
    {ALT1, 0x80, ALT3, 0x80, 0, false, false}, // UMULT
};

// Instructions with one register operand.
struct RegOp {
    uint8_t prefix;
    uint8_t op;
    uint8_t min_reg, max_reg;
};
enum RegIdx : uint8_t { I_TO, I_WITH, I_FROM, I_INC, I_DEC, I_JMP, I_LJMP };
// LJMP below R8 would be SBK, LINK, SEX, DIV2 or ROR under the set prefix: it starts at R8, as JMP.
constexpr RegOp REGTAB[] = {
    {0, 0x10, 0, 15}, {0, 0x20, 0, 15}, {0, 0xB0, 0, 15}, {0, 0xD0, 0, 14},
    {0, 0xE0, 0, 14}, {0, 0x90, 8, 13}, {ALT1, 0x90, 8, 13},
};

// Loads and stores through a pointer register R0 to R11.
enum PtrIdx : uint8_t { I_LDW, I_LDB, I_STW, I_STB };
constexpr Single PTRTAB[] = {{0, 0x40}, {ALT1, 0x40}, {0, 0x30}, {ALT1, 0x30}};

// Memory instructions: LM and SM (a 16-bit address), LMS and SMS (a short address).
enum MemIdx : uint8_t { I_LM, I_SM, I_LMS, I_SMS };
constexpr Single MEMTAB[] = {{ALT1, 0xF0}, {ALT2, 0xF0}, {ALT1, 0xA0}, {ALT2, 0xA0}};

constexpr uint8_t IBT_OP = 0xA0, IWT_OP = 0xF0, LINK_OP = 0x90;

// Branch opcodes: BRA BGE BLT BNE BEQ BPL BMI BCC BCS BVC BVS.
enum BranchIdx : uint8_t { I_BRA, I_BGE, I_BLT, I_BNE, I_BEQ, I_BPL, I_BMI, I_BCC, I_BCS, I_BVC, I_BVS };
constexpr uint8_t BRANCHTAB[] = {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

void put_single(KestoStatement& s, const Single& e) {
    if (e.prefix) put(s, e.prefix);
    put(s, e.op);
}

// Whether the operand field holds exactly two commas before its first separator.
bool three_operands(const uint8_t* p) {
    int commas = 0;
    for (; !is_separator(*p) && *p != '\n' && *p != 26; ++p)
        if (*p == ',') ++commas;
    return commas == 2;
}

// The operand of the one-operand form: #k or a register.
void arith_operand(Assembler& a, KestoStatement& s, const Arith& e) {
    if (*s.p == '#' && e.imm_prefix) {
        ++s.p;
        bool unknown;
        uint32_t v = read_value(a, s, unknown);
        if (unknown) {
            // The value is ORed into the opcode after the pass; the record's field is that byte.
            mark(s, FR_DONIBBLE, s.n);
            v = 0;
        } else if (v > 15 || (e.imm_nonzero && v == 0)) {
            ERROR_ROUT(a, Msg::BadKestoValue);
        }
        put(s, e.imm_prefix);
        put(s, uint8_t(e.imm_op + v));
        return;
    }
    uint8_t r = read_register(a, s, 15, e.min_reg);
    if (e.reg_prefix) put(s, e.reg_prefix);
    put(s, uint8_t(e.reg_op + r));
}

// The prefixes of the three-operand form; none for R0.
void prefixes(KestoStatement& s, uint8_t d, uint8_t src) {
    if (src == d) {
        if (src) put(s, uint8_t(WITH_R + src));
        return;
    }
    if (src) put(s, uint8_t(FROM_R + src));
    if (d) put(s, uint8_t(TO_R + d));
}

// The memory operand [a] or [a:Rk] of the three-operand form: the short load of the
// temporary register, the prefixes, then the instruction on the temporary register.
void memory_operand(Assembler& a, KestoStatement& s, const Arith& e, uint8_t d, uint8_t src) {
    ++s.p;
    bool unknown;
    uint32_t v = read_value(a, s, unknown);
    uint8_t k = 0;  // LMSREG
    if (*s.p == ':') {
        ++s.p;
        k = read_register(a, s, 15);
    }
    expect(a, s, ']', Msg::CloseBracketExpected);
    int16_t lo = int16_t(uint16_t(v));
    if (lo < 0 || lo > 511) ERROR_ROUT(a, Msg::BadKestoValue);
    if (lo & 1) ERROR_ROUT(a, Msg::OddBoundary);
    put(s, ALT1);
    if (unknown) mark(s, FR_DOLMS, s.n);
    put(s, uint8_t(0xA0 + k));
    put(s, uint8_t(lo / 2));
    prefixes(s, d, src);
    // The instruction's operand is read from LMSBUF, "Rk", then reading resumes after "]".
    uint8_t LMSBUF[6];
    size_t n = 0;
    LMSBUF[n++] = 'R';
    if (k >= 10) LMSBUF[n++] = '1';
    LMSBUF[n++] = uint8_t('0' + k % 10);
    LMSBUF[n++] = '\r';
    LMSBUF[n++] = '\n';
    LMSBUF[n] = 0;
    const uint8_t* LMSDS = s.p;
    s.p = LMSBUF;
    arith_operand(a, s, e);
    s.p = LMSDS;
}

void M_ARITH(Assembler& a, KestoStatement& s, uint8_t idx) {
    const Arith& e = ARITHTAB[idx];
    skip_blanks(s.p);
    if (e.three && three_operands(s.p)) {
        uint8_t d = read_register(a, s, 15);  // DREG
        expect(a, s, ',', Msg::NoSuchEa);
        uint8_t src = read_register(a, s, 15);  // SREG
        expect(a, s, ',', Msg::NoSuchEa);
        if (*s.p == '[') {
            memory_operand(a, s, e, d, src);
        } else {
            prefixes(s, d, src);
            arith_operand(a, s, e);
        }
    } else {
        arith_operand(a, s, e);
    }
    finish(a, s);
}

void M_SINGLE(Assembler& a, KestoStatement& s, uint8_t idx) {
    put_single(s, SINGLETAB[idx]);
    finish(a, s, false);  // the rest of the line is not examined
}

void M_REG(Assembler& a, KestoStatement& s, uint8_t idx) {
    const RegOp& e = REGTAB[idx];
    skip_blanks(s.p);
    uint8_t r = read_register(a, s, e.max_reg, e.min_reg);
    if (e.prefix) put(s, e.prefix);
    put(s, uint8_t(e.op + r));
    finish(a, s);
}

void M_PTR(Assembler& a, KestoStatement& s, uint8_t idx) {
    skip_blanks(s.p);
    uint8_t r = read_pointer(a, s);
    const Single& e = PTRTAB[idx];
    put_single(s, {e.prefix, uint8_t(e.op + r)});
    finish(a, s);
}

// IBT (idx 0), IWT (1) and LEA (2): a register and a constant.
void M_LOADIMM(Assembler& a, KestoStatement& s, uint8_t idx) {
    skip_blanks(s.p);
    uint8_t r = read_register(a, s, 15);
    expect(a, s, ',', Msg::BadSeparator);
    if (idx != 2) expect(a, s, '#', Msg::BadKestoValue);
    bool unknown;
    uint32_t v = read_value(a, s, unknown);
    if (idx == 0) {
        if (unknown) {
            mark(s, FR_DOBYTE, 0);
            s.signed_byte = true;  // checked against -128 to 127 after the pass
        } else if (int32_t(v) < -128 || int32_t(v) > 127) {
            ERROR_ROUT(a, Msg::BadKestoValue);
        }
        put(s, uint8_t(IBT_OP + r));
        put(s, uint8_t(v));
    } else {
        if (unknown) mark(s, FR_DOWORD, 0);
        else if ((v >> 16) != 0 && (v >> 16) != 0xFFFF) ERROR_ROUT(a, Msg::BadKestoValue);
        put(s, uint8_t(IWT_OP + r));
        put(s, uint8_t(v));
        put(s, uint8_t(v >> 8));
    }
    finish(a, s);
}

// The bytes of a memory instruction for register r and address v (0 when not known).
void put_memory(Assembler& a, KestoStatement& s, uint8_t idx, uint8_t r, uint32_t v, bool unknown) {
    const Single& e = MEMTAB[idx];
    bool is_short = idx == I_LMS || idx == I_SMS;
    if (!unknown) {
        if (is_short) {
            int16_t lo = int16_t(uint16_t(v));
            if (lo < 0 || lo > 511) ERROR_ROUT(a, Msg::BadKestoValue);
            if (lo & 1) ERROR_ROUT(a, Msg::OddBoundary);
        } else {
            check_address(a, v);
        }
    }
    put(s, e.prefix);
    if (unknown) mark(s, is_short ? FR_DOLMS : FR_DOWORD, s.n);
    put(s, uint8_t(e.op + r));
    if (is_short) {
        put(s, uint8_t((v & 0xFFFF) / 2));
    } else {
        put(s, uint8_t(v));
        put(s, uint8_t(v >> 8));
    }
}

// LM Rn,[a] and LMS Rn,[a].
void M_LOAD(Assembler& a, KestoStatement& s, uint8_t idx) {
    skip_blanks(s.p);
    uint8_t r = read_register(a, s, 15);
    expect(a, s, ',', Msg::BadSeparator);
    expect(a, s, '[', Msg::OpenBracketExpected);
    bool unknown;
    uint32_t v = read_value(a, s, unknown);
    expect(a, s, ']', Msg::CloseBracketExpected);
    put_memory(a, s, idx, r, v, unknown);
    finish(a, s);
}

// SM [a],Rn and SMS [a],Rn.
void M_STORE(Assembler& a, KestoStatement& s, uint8_t idx) {
    skip_blanks(s.p);
    expect(a, s, '[', Msg::OpenBracketExpected);
    bool unknown;
    uint32_t v = read_value(a, s, unknown);
    expect(a, s, ']', Msg::CloseBracketExpected);
    expect(a, s, ',', Msg::BadSeparator);
    uint8_t r = read_register(a, s, 15);
    put_memory(a, s, idx, r, v, unknown);
    finish(a, s);
}

// LINK #1 to LINK #4: the literal digit, not an expression.
void M_LINK(Assembler& a, KestoStatement& s, uint8_t) {
    skip_blanks(s.p);
    if (*s.p != '#') ERROR_ROUT(a, Msg::BadKestoValue);
    uint8_t d = s.p[1];
    if (d >= '1' && d <= '4') {
        s.p += 2;
        put(s, uint8_t(LINK_OP + (d - '0')));
    }
    // Any other digit or text leaves the statement to the macro caller.
    finish(a, s);
}

// The branches: an 8-bit displacement from the end of the instruction, within its 64 KB.
void M_BRANCH(Assembler& a, KestoStatement& s, uint8_t idx) {
    skip_blanks(s.p);
    bool unknown;
    uint32_t v = read_value(a, s, unknown);
    // The linker does not patch displacements.
    if (unknown && s.external) ERROR_ROUT(a, Msg::IllegalExtern);
    uint8_t d = 0;
    if (unknown) {
        mark(s, FR_DOBRANCH, 0);
    } else {
        uint32_t pc = a.PCADDR;
        int16_t dd = int16_t(uint16_t(uint16_t(v) - uint16_t(pc) - 2));
        if ((v >> 16) != (pc >> 16) || dd < -128 || dd > 127) ERROR_ROUT(a, Msg::JumpTooBig);
        d = uint8_t(dd);
    }
    put(s, BRANCHTAB[idx]);
    put(s, d);
    finish(a, s, false);  // nothing after the target is examined
}

// The move pseudo-instructions take no table index.
template <void (*F)(Assembler&, KestoStatement&)>
void M_PLAIN(Assembler& a, KestoStatement& s, uint8_t) {
    F(a, s);
}

using Handler = void (*)(Assembler&, KestoStatement&, uint8_t);

struct KestoWord {
    const char* name;
    Handler handler;
    uint8_t idx;  // the row of the handler's table
};

// The keyword tree's leaves, grouped by initial letter (the groups in alphabetical order).
constexpr KestoWord KESTOWORDS[] = {
    {"ADD", M_ARITH, I_ADD}, {"ADC", M_ARITH, I_ADC}, {"AND", M_ARITH, I_AND}, {"ASR", M_SINGLE, I_ASR},
    {"BRA", M_BRANCH, I_BRA}, {"BGE", M_BRANCH, I_BGE}, {"BLT", M_BRANCH, I_BLT}, {"BNE", M_BRANCH, I_BNE},
    {"BEQ", M_BRANCH, I_BEQ}, {"BPL", M_BRANCH, I_BPL}, {"BMI", M_BRANCH, I_BMI}, {"BCC", M_BRANCH, I_BCC},
    {"BCS", M_BRANCH, I_BCS}, {"BVC", M_BRANCH, I_BVC}, {"BVS", M_BRANCH, I_BVS}, {"BIC", M_ARITH, I_BIC},
    {"CACHE", M_SINGLE, I_CACHE}, {"CMODE", M_SINGLE, I_CMODE}, {"CMP", M_ARITH, I_CMP},
    {"COLOUR", M_SINGLE, I_COLOUR},
    {"DEC", M_REG, I_DEC}, {"DIV2", M_SINGLE, I_DIV2},
    {"FMULT", M_SINGLE, I_FMULT}, {"FROM", M_REG, I_FROM},
    {"GETC", M_SINGLE, I_GETC}, {"GETB", M_SINGLE, I_GETB}, {"GETBH", M_SINGLE, I_GETBH},
    {"GETBL", M_SINGLE, I_GETBL}, {"GETBS", M_SINGLE, I_GETBS},
    {"HIB", M_SINGLE, I_HIB},
    {"IBT", M_LOADIMM, 0}, {"IWT", M_LOADIMM, 1}, {"INC", M_REG, I_INC},
    {"JMP", M_REG, I_JMP},
    {"LSR", M_SINGLE, I_LSR}, {"LOOP", M_SINGLE, I_LOOP}, {"LOB", M_SINGLE, I_LOB},
    {"LMULT", M_SINGLE, I_LMULT}, {"LDW", M_PTR, I_LDW}, {"LDB", M_PTR, I_LDB}, {"LEA", M_LOADIMM, 2},
    {"LM", M_LOAD, I_LM}, {"LMS", M_LOAD, I_LMS}, {"LINK", M_LINK, 0}, {"LJMP", M_REG, I_LJMP},
    {"MERGE", M_SINGLE, I_MERGE}, {"MULT", M_ARITH, I_MULT}, {"MOVE", M_PLAIN<M_MOVE>, 0},
    {"MOVES", M_PLAIN<M_MOVES>, 0}, {"MOVEW", M_PLAIN<M_MOVEW>, 0}, {"MOVEB", M_PLAIN<M_MOVEB>, 0},
    {"NOP", M_SINGLE, I_NOP}, {"NOT", M_SINGLE, I_NOT},
    {"OR", M_ARITH, I_OR},
    {"PLOT", M_SINGLE, I_PLOT},
    {"ROL", M_SINGLE, I_ROL}, {"RPIX", M_SINGLE, I_RPIX}, {"ROR", M_SINGLE, I_ROR},
    {"RAMB", M_SINGLE, I_RAMB}, {"ROMB", M_SINGLE, I_ROMB},
    {"STOP", M_SINGLE, I_STOP}, {"SWAP", M_SINGLE, I_SWAP}, {"SBK", M_SINGLE, I_SBK},
    {"SEX", M_SINGLE, I_SEX}, {"SUB", M_ARITH, I_SUB}, {"SBC", M_ARITH, I_SBC}, {"STW", M_PTR, I_STW},
    {"STB", M_PTR, I_STB}, {"SM", M_STORE, I_SM}, {"SMS", M_STORE, I_SMS},
    {"TO", M_REG, I_TO},
    {"UMULT", M_ARITH, I_UMULT},
    {"WITH", M_REG, I_WITH},
    {"XOR", M_ARITH, I_XOR},
};
constexpr uint8_t NUM_KESTOWORDS = uint8_t(sizeof KESTOWORDS / sizeof KESTOWORDS[0]);

// What the first character of a statement field leads to.
enum : uint8_t { KT_MACRO, KT_BLANK, KT_EMPTY, KT_COMMENT, KT_SHARED, KT_LETTER };

struct KestoEntry {
    uint8_t action;
    uint8_t first, count;  // KT_LETTER: the letter's words in KESTOWORDS
};

constexpr std::array<KestoEntry, 130> make_kestotable() {
    std::array<KestoEntry, 130> t{};
    for (auto& e : t) e = {KT_MACRO, 0, 0};
    t['\t'] = t[' '] = {KT_BLANK, 0, 0};
    t['\r'] = {KT_EMPTY, 0, 0};
    t[';'] = {KT_COMMENT, 0, 0};
    t['?'] = t['='] = {KT_SHARED, 0, 0};
    // Every letter that starts no coprocessor word (the directives, DEX, DEY, REP, KESTO)
    // is left to the shared keywords.
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = {KT_SHARED, 0, 0};
    for (uint8_t i = 0; i < NUM_KESTOWORDS;) {
        uint8_t c = uint8_t(KESTOWORDS[i].name[0]);
        uint8_t j = i;
        while (j < NUM_KESTOWORDS && KESTOWORDS[j].name[0] == c) ++j;
        t[c] = t[c + 32] = {KT_LETTER, i, uint8_t(j - i)};
        i = j;
    }
    return t;
}
constexpr std::array<KestoEntry, 130> KESTOTABLE = make_kestotable();

uint8_t fold(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// The word at p if it is `name` as a whole word; returns the end of the word, or nullptr.
// A branch is known by its letters alone: the character after them is not examined, so
// `BRA*` branches to `*` and `BNE.loop` to `.loop`.
const uint8_t* match_word(const uint8_t* p, const char* name, bool letters_only) {
    for (; *name; ++name, ++p)
        if (fold(*p) != uint8_t(*name)) return nullptr;
    return letters_only || is_separator(*p) ? p : nullptr;
}

}  // namespace

bool PARSEKESTO(Assembler& a) {
    uint8_t* p = a.P;
    for (;;) {
        uint8_t c = *p;
        KestoEntry e = c < KESTOTABLE.size() ? KESTOTABLE[c] : KestoEntry{KT_MACRO, 0, 0};
        switch (e.action) {
        case KT_BLANK: ++p; continue;
        case KT_EMPTY:
        case KT_COMMENT: a.P = p; return true;
        case KT_SHARED: a.P = p; return false;
        case KT_MACRO:
            a.P = p;
            MACROCALL(a, p);
            return true;
        default: break;
        }
        for (uint8_t i = e.first; i < e.first + e.count; ++i) {
            const KestoWord& w = KESTOWORDS[i];
            const uint8_t* end = match_word(p + 1, w.name + 1, w.handler == M_BRANCH);
            if (!end) continue;
            KestoStatement s;
            s.word = p;
            s.p = end;
            a.P = const_cast<uint8_t*>(end);
            w.handler(a, s, w.idx);
            return true;
        }
        a.P = p;
        return false;
    }
}

void kesto_keyword_names(std::vector<KeywordName>& out) {
    for (const KestoWord& w : KESTOWORDS) out.push_back({w.name, false, true});
}
