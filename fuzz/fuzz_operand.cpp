// Coverage-guided fuzzing of the short paths of the table instructions and of REP and SEP
// against GETEA, the full reader of an operand.  An input is one instruction byte, one state
// byte and the text after the mnemonic (a size suffix, blanks, the operand, maybe a comment).
// Instruction byte: one of the table instructions, REP or SEP.  State byte: bits 0 and 1 the
// register widths, bits 2 to 4 how few bytes are left in the object buffer (0: as after the
// start), so that the short paths meet a full buffer too.
//
// Two checks.  Every operand the short path reads (plain_ea, plain_indirect_ea), GETEA reads to
// the same mode, value and end, known at once, and does not refuse.  And the handler places the
// same bytes, leaves the same reading position, records and reports as the full way, GETEA and
// the cell of its mode, does in an assembler of its own; JMP and JSR, which take no short path,
// are held to it too.  With FUZZ_OPERAND_SHOW set in the environment, a finding prints what the
// two readings left.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "asm.h"
#include "fuzz_support.h"
#include "ins65816.h"
#include "quiet_host.h"
#include "tokens.h"

namespace {

using fuzz::QuietHost;

constexpr uint8_t WIDE_A = 1, WIDE_I = 2;  // LONGFLAGS, as the handlers read them

struct Instruction {
    void (*handler)(Assembler&);
    const OpTable* table;  // null for REP and SEP
    uint8_t wide;          // the LONGFLAGS bit its immediate follows, 0 for none
    uint8_t op;            // REP and SEP
    uint8_t rules = 0;     // RULE_JUMP for JMP and JSR, which take no short path
};
const Instruction INSTRUCTIONS[] = {
    {P_ADC, &ADCTAB, WIDE_A, 0}, {P_AND, &ANDTAB, WIDE_A, 0}, {P_BIT, &BITTAB, WIDE_A, 0},
    {P_CMP, &CMPTAB, WIDE_A, 0}, {P_EOR, &EORTAB, WIDE_A, 0}, {P_LDA, &LDATAB, WIDE_A, 0},
    {P_ORA, &ORATAB, WIDE_A, 0}, {P_SBC, &SBCTAB, WIDE_A, 0}, {P_CPX, &CPXTAB, WIDE_I, 0},
    {P_CPY, &CPYTAB, WIDE_I, 0}, {P_LDX, &LDXTAB, WIDE_I, 0}, {P_LDY, &LDYTAB, WIDE_I, 0},
    {P_ASL, &ASLTAB, 0, 0},      {P_DEC, &DECTAB, 0, 0},      {P_INC, &INCTAB, 0, 0},
    {P_LSR, &LSRTAB, 0, 0},      {P_ROL, &ROLTAB, 0, 0},      {P_ROR, &RORTAB, 0, 0},
    {P_STA, &STATAB, 0, 0},      {P_STX, &STXTAB, 0, 0},      {P_STY, &STYTAB, 0, 0},
    {P_STZ, &STZTAB, 0, 0},      {P_TSB, &TSBTAB, 0, 0},      {P_TRB, &TRBTAB, 0, 0},
    {P_REP, nullptr, 0, 0xC2},   {P_SEP, nullptr, 0, 0xE2},   {P_JMP, &JMPTAB, 0, 0, RULE_JUMP},
    {P_JSR, &JSRTAB, 0, 0, RULE_JUMP},
};
constexpr size_t NUM_INSTRUCTIONS = sizeof INSTRUCTIONS / sizeof INSTRUCTIONS[0];

void define_symbols(Assembler& a) {
    define_predefined(a, "ONE", 1, SF_SYMBOL);
    define_predefined(a, "BIG", 0x80000000u, SF_SYMBOL);
    define_predefined(a, "REDEF", 0xFFFF, SF_SYMBOL | SF_SET);
    define_predefined(a, "FAR", 0, SF_SYMBOL | SF_EXTERN);
    define_predefined(a, "LATER", 0, SF_SYMBOL | SF_UNDEF);
    a.PCADDR = a.star_pc = 0x808000;
}

// A new assembler in a statement, its object buffer `left` bytes short of full when left > 0.
std::unique_ptr<Assembler> make_assembler(QuietHost& host, uint8_t state) {
    static const Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    auto a = std::make_unique<Assembler>(host, v);
    define_symbols(*a);
    a->in_statement = true;
    a->LONGFLAGS = state & 3;
    uint32_t left = (state >> 2) & 7;
    if (left) {
        ObjectImage& im = a->image;
        uint32_t n = OBJ_BUF - left - im.wpos;
        im.wpos += n;
        im.total += n;
    }
    return a;
}

// The full way of a table instruction: the size suffix, GETEA, the cell of its mode.
void full_table(Assembler& a, const OpTable& tab, uint8_t rules) {
    const uint8_t* p = a.P;
    if (*p == '.') rules |= size_suffix(a, p);
    skip_blanks(p);
    a.P = const_cast<uint8_t*>(p);
    Ea ea = GETEA(a, tab, p, rules);
    a.P = const_cast<uint8_t*>(p);
    if (!is_separator(*p)) ERROR_ROUT(a, Msg::ExtraChars);
    const OpEntry& e = tab[ea.mode];
    if (e.op == 0) ERROR_ROUT(a, Msg::NoSuchEa);
    ObjPos at = obj_reserve(a, 1 + e.bytes);
    uint32_t pc = a.PCADDR;
    emit_op(a, e.op, e.bytes, ea.deferred ? 0 : ea.value);
    if (ea.deferred) defer(a, ea.kind, at, pc);
}

// The full way of REP and SEP: # and an expression of at most 8 bits.
void full_status(Assembler& a, uint8_t op) {
    char s = read_suffix(a);
    if (s && s != 'N') ERROR_ROUT(a, Msg::ExtInImmediate);
    skip_blanks(a);
    const uint8_t* p = a.P;
    if (*p != '#') ERROR_ROUT(a, Msg::RepSepImmediate);
    ++p;
    if (nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
    uint32_t v = CONVEXPRESS(a, p);
    bool deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    if (!deferred && v > 0xFF) ERROR_ROUT(a, Msg::BadValue);
    // A comment may follow at once, as after every fixed-form operand.
    a.P = const_cast<uint8_t*>(p);
    if (!is_separator(*p) && !operand_line_end(*p)) ERROR_ROUT(a, Msg::ExtraChars);
    ObjPos at = obj_reserve(a, 2);
    uint32_t pc = a.PCADDR;
    emit_op(a, op, 1, deferred ? 0 : v);
    if (deferred) defer(a, tok::FR_DOBYTE, at, pc);
}

// What one way of placing the instruction left behind.
struct Placing {
    bool abandoned = false, stopped = false;
    ptrdiff_t end = -1;
    std::vector<uint8_t> bytes;  // written by the instruction, in the current buffer
    uint32_t total = 0, blocks = 0;
    std::vector<uint32_t> records;  // kind, block and offset of each deferred record
    size_t externs = 0;
    uint32_t errors = 0;
    std::string console;

    bool operator==(const Placing& o) const {
        return abandoned == o.abandoned && stopped == o.stopped && end == o.end && bytes == o.bytes &&
               total == o.total && blocks == o.blocks && records == o.records && externs == o.externs &&
               errors == o.errors && console == o.console;
    }
};

Placing place(std::vector<uint8_t>& line, const Instruction& ins, uint8_t state, bool full) {
    QuietHost host;
    auto a = make_assembler(host, state);
    a->P = line.data();
    uint32_t from = a->image.wpos;  // the bytes before it were never written
    Placing r;
    try {
        if (!full) ins.handler(*a);
        else if (ins.table) full_table(*a, *ins.table, uint8_t(ins.rules | ((a->LONGFLAGS & ins.wide) ? RULE_IMM16 : 0)));
        else full_status(*a, ins.op);
        r.end = a->P - line.data();
    } catch (const StatementAbandoned&) {
        r.abandoned = true;
    } catch (const AssemblyStopped&) {
        r.stopped = true;
    }
    host.flush();
    const ObjectImage& im = a->image;
    // A new buffer begins with a block record, which holds nothing to compare.
    if (im.blocks.size() > 1) from = im.code;
    r.bytes.assign(im.buf + from, im.buf + im.wpos);
    r.total = im.total;
    r.blocks = uint32_t(im.blocks.size());
    for (size_t i = 0; i < a->frs.size(); ++i) {
        const FrRecord& f = a->frs[i];
        r.records.insert(r.records.end(), {f.kind, f.at.block, f.at.offset, f.tok_len});
    }
    r.externs = a->exts.size();
    r.errors = a->ERRORS;
    r.console = host.text;
    return r;
}

// The short path's reading of the operand, held to GETEA's.
void check_short_path(std::vector<uint8_t>& line, const Instruction& ins, uint8_t state) {
    if (!ins.table || ins.rules) return;
    QuietHost host;
    auto a = make_assembler(host, state);
    uint8_t rules = (a->LONGFLAGS & ins.wide) ? RULE_IMM16 : 0;
    const uint8_t* p = line.data();
    if (*p == '.' && !plain_suffix(p, rules)) return;
    skip_blanks(p);
    Ea ea;
    const uint8_t* end = nullptr;
    OperandForm form = plain_ea(*a, p, rules, ea, end);
    if (form == FORM_INDIRECT) {
        // Its handler takes the pointer only with a separator after it: GETEA refuses (dp) with
        // anything else after the bracket.
        if (!plain_indirect_ea(*a, p, ea, end) || !is_separator(*end)) return;
    } else if (form != FORM_PLAIN) {
        return;
    }
    if (end < p || end > line.data() + line.size()) __builtin_trap();
    QuietHost full_host;
    auto b = make_assembler(full_host, state);
    const uint8_t* q = p;
    Ea full;
    try {
        b->P = const_cast<uint8_t*>(p);
        full = GETEA(*b, *ins.table, q, rules);
    } catch (...) {
        if (std::getenv("FUZZ_OPERAND_SHOW")) std::fprintf(stderr, "refused by GETEA\n");
        __builtin_trap();  // the short path took what the full reader refuses
    }
    if (full.mode != ea.mode || full.value != ea.value || full.deferred || q != end ||
        b->EXPRESSFLAGS != a->EXPRESSFLAGS || b->ERRORS != 0) {
        if (std::getenv("FUZZ_OPERAND_SHOW"))
            std::fprintf(stderr, "short: mode %u value %X end %td flags %X\nGETEA: mode %u value %X end %td flags %X%s\n",
                         ea.mode, ea.value, end - p, a->EXPRESSFLAGS, full.mode, full.value, q - p, b->EXPRESSFLAGS,
                         full.deferred ? " deferred" : "");
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 200) return 0;
    const Instruction& ins = INSTRUCTIONS[data[0] % NUM_INSTRUCTIONS];
    uint8_t state = data[1];
    // The text as the statement loop leaves it after the mnemonic, with the line end and the
    // end-of-level mark after it.
    std::vector<uint8_t> line(data + 2, data + size);
    line.insert(line.end(), {'\r', '\n', 26, 0});
    check_short_path(line, ins, state);
    // The suffixes of JMP and JSR that the handlers take apart from GETEA (JMP.L is JML) or
    // refuse before it.
    if (ins.rules && line[0] == '.' && (ins.handler == P_JMP || (line[1] & 0xDF) == 'W' || (line[1] & 0xDF) == 'D'))
        return 0;
    std::vector<uint8_t> copy = line;
    Placing got = place(line, ins, state, false);
    Placing want = place(copy, ins, state, true);
    if (!(got == want)) {
        if (std::getenv("FUZZ_OPERAND_SHOW")) {
            for (const Placing* r : {&got, &want}) {
                std::fprintf(stderr, "abandoned %d stopped %d end %td total %u blocks %u externs %zu errors %u bytes",
                             r->abandoned, r->stopped, r->end, r->total, r->blocks, r->externs, r->errors);
                for (uint8_t b : r->bytes) std::fprintf(stderr, " %02X", b);
                std::fprintf(stderr, "\nrecords");
                for (uint32_t x : r->records) std::fprintf(stderr, " %u", x);
                std::fprintf(stderr, "\n%s\n", r->console.c_str());
            }
        }
        __builtin_trap();
    }
    return 0;
}
