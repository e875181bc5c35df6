// The 65816 instruction handlers: the table instructions, single-byte instructions, branches,
// long jumps, block moves, stack pushes, REP and SEP, and the register-width and data-bank
// directives.
#include "asm.h"
#include "ins65816.h"
#include "tokens.h"

using namespace tok;

namespace {

constexpr uint8_t WIDE_A = 1;  // LONGFLAGS: the accumulator is 16 bits wide
constexpr uint8_t WIDE_I = 2;  // LONGFLAGS: the index registers are 16 bits wide

constexpr uint32_t LONGA_SET = 0xFFFFFFFFu;  // the value of LONGA and LONGI when set

constexpr uint32_t low16(uint32_t v) { return v & 0xFFFF; }

// Places one instruction whose operand is deferred: the opcode and zeros as placeholder, then
// its record.  A routine of its own, so that the handlers keep fewer values over their calls,
// with the making of the record inside it.
[[gnu::noinline, gnu::flatten]] void put_deferred(Assembler& a, uint8_t op, uint32_t n, uint8_t kind) {
    ObjPos at = obj_reserve(a, 1 + n);
    uint32_t pc = a.PCADDR;
    emit_op(a, op, n, 0);
    defer(a, kind, at, pc);
}

// Places one instruction: the opcode and `n` operand bytes of `v`.  A deferred value gets its
// record now, when nothing can abandon the statement any more.
[[gnu::always_inline]] inline void put(Assembler& a, uint8_t op, uint32_t n, uint32_t v, bool deferred, uint8_t kind) {
    if (deferred) return put_deferred(a, op, n, kind);
    obj_reserve(a, 1 + n);
    emit_op(a, op, n, v);
}

// After the operand of a multi-mode instruction, p just after it: the cell of its mode.
[[gnu::always_inline]] inline void place_operand(Assembler& a, const OpTable& tab, const Ea& ea, const uint8_t* p) {
    a.P = const_cast<uint8_t*>(p);
    if (!is_separator(*p)) ERROR_ROUT(a, Msg::ExtraChars);
    const OpEntry& e = tab[ea.mode];
    if (e.op == 0) ERROR_ROUT(a, Msg::NoSuchEa);
    put(a, e.op, e.bytes, ea.value, ea.deferred, ea.kind);
}

// A multi-mode instruction from its operand at p (after the suffix and the blanks): GETEA, then
// the cell of the mode.
[[gnu::noinline]] void operand_instruction(Assembler& a, const OpTable& tab, uint8_t rules, const uint8_t* p) {
    a.P = const_cast<uint8_t*>(p);
    Ea ea = GETEA(a, tab, p, rules);
    place_operand(a, tab, ea, p);
}

// The same for an immediate and for an expression operand, whose form is known: the commonest
// operands that the short path leaves, read without asking for their form again.
[[gnu::noinline]] void immediate_instruction(Assembler& a, const OpTable& tab, uint8_t rules, const uint8_t* p) {
    a.P = const_cast<uint8_t*>(p);
    Ea ea = immediate_ea(a, p, rules);
    place_operand(a, tab, ea, p);
}

[[gnu::noinline]] void expression_instruction(Assembler& a, const OpTable& tab, uint8_t rules, const uint8_t* p) {
    a.P = const_cast<uint8_t*>(p);
    Ea ea = expression_ea(a, p, rules);
    place_operand(a, tab, ea, p);
}

// A multi-mode instruction the full way: the size suffix, then the operand.
[[gnu::noinline]] void full_table_instruction(Assembler& a, const OpTable& tab, uint8_t rules) {
    const uint8_t* p = a.P;
    if (*p == '.') rules |= size_suffix(a, p);
    skip_blanks(p);
    if (expression_form(p)) return expression_instruction(a, tab, rules, p);
    operand_instruction(a, tab, rules, p);
}

// The same for an operand that begins with a bracket: a plain pointer takes a short path.
[[gnu::noinline, gnu::flatten]] void indirect_instruction(Assembler& a, const OpTable& tab, uint8_t rules, const uint8_t* p) {
    Ea ea;
    const uint8_t* end;
    if (plain_indirect_ea(a, p, ea, end) && is_separator(*end)) {
        const OpEntry& e = tab[ea.mode];
        if (e.op != 0 && obj_room(a, 1 + e.bytes)) {
            a.P = const_cast<uint8_t*>(end);
            emit_op(a, e.op, e.bytes, ea.value);
            return;
        }
    }
    operand_instruction(a, tab, rules, p);
}

// A multi-mode instruction other than JMP and JSR.  The commonest operands take a short path
// that calls nothing, when the instruction has their mode and their bytes fit in the object
// buffer; every other statement, and every one that holds an error, goes the full way.
[[gnu::flatten]] void table_instruction(Assembler& a, const OpTable& tab, uint8_t rules = 0) {
    const uint8_t* p = a.P;
    if (*p == '.' && !plain_suffix(p, rules)) return full_table_instruction(a, tab, rules);
    skip_blanks(p);
    Ea ea;
    const uint8_t* end;
    switch (plain_ea(a, p, rules, ea, end)) {
    case FORM_PLAIN:
        if (is_separator(*end)) {
            const OpEntry& e = tab[ea.mode];
            if (e.op != 0 && obj_room(a, 1 + e.bytes)) {
                a.P = const_cast<uint8_t*>(end);
                emit_op(a, e.op, e.bytes, ea.value);
                return;
            }
        }
        break;
    case FORM_IMMEDIATE: return immediate_instruction(a, tab, rules, p);
    case FORM_EXPRESSION: return expression_instruction(a, tab, rules, p);
    case FORM_INDIRECT: return indirect_instruction(a, tab, rules, p);
    default: break;
    }
    operand_instruction(a, tab, rules, p);
}

// An instruction whose immediate is as wide as the register of `bit` in LONGFLAGS.
void sized_instruction(Assembler& a, const OpTable& tab, uint8_t bit) {
    table_instruction(a, tab, (a.LONGFLAGS & bit) ? RULE_IMM16 : 0);
}

// The suffix of an instruction of one fixed form: .N, or the letter of its own size.
inline void fixed_suffix(Assembler& a, char own) {
    if (*a.P != '.') return;  // the common case, without a call
    char s = read_suffix(a);
    if (s != 'N' && s != own) ERROR_ROUT(a, Msg::NoSuchEa);
}

// The start of a required operand.
const uint8_t* operand(Assembler& a) {
    skip_blanks(a);
    if (operand_line_end(*a.P)) ERROR_ROUT(a, Msg::MissingExpression);
    return a.P;
}

// After the operand of a fixed-form instruction: a separator or a comment.
void end_of_operand(Assembler& a, const uint8_t* p) {
    a.P = const_cast<uint8_t*>(p);
    if (!is_separator(*p) && !operand_line_end(*p)) ERROR_ROUT(a, Msg::ExtraChars);
}

bool word_fits(uint32_t v) {
    uint32_t hi = v >> 16;
    return hi == 0 || (hi == 0xFFFF && (v & 0x8000));
}

// The target of a relative branch: its value, deferred or not; EXTERN names are refused,
// since the linker does not patch displacements.
uint32_t branch_target(Assembler& a, const uint8_t*& p, bool& deferred) {
    uint32_t v = CONVEXPRESS(a, p);
    if (a.EXPRESSFLAGS & 0x40) ERROR_ROUT(a, Msg::IllegalExtern);
    deferred = (a.EXPRESSFLAGS & 0x80) != 0;
    return v;
}

// The whole operand of a branch, BRL or PER: no size suffix, then a target; what follows the
// target is not examined.
uint32_t branch_operand(Assembler& a, bool& deferred) {
    fixed_suffix(a, 0);
    const uint8_t* p = operand(a);
    uint32_t v = branch_target(a, p, deferred);
    a.P = const_cast<uint8_t*>(p);
    return v;
}

// BCC ... BVS: an 8-bit displacement from the end of the instruction, within its bank.
void short_branch(Assembler& a, uint8_t op) {
    bool deferred;
    uint32_t v = branch_operand(a, deferred);
    uint32_t d = 0;
    if (!deferred) {
        uint32_t pc = a.PCADDR;
        int16_t dd = int16_t(uint16_t(low16(v) - low16(pc) - 2));
        if ((v >> 16) != (pc >> 16) || dd < -128 || dd > 127) ERROR_ROUT(a, Msg::JumpTooBig);
        d = uint8_t(dd);
    }
    put(a, op, 1, d, deferred, FR_DOBRANCH);
}

// BRL and PER: a 16-bit displacement, which wraps within the bank of the instruction.
void long_branch(Assembler& a, uint8_t op) {
    bool deferred;
    uint32_t v = branch_operand(a, deferred);
    uint32_t d = 0;
    if (!deferred) {
        // A target in another bank is out of reach, however near it lies.
        if ((v >> 16) != (a.PCADDR >> 16)) ERROR_ROUT(a, Msg::JumpTooBig);
        d = v - a.PCADDR - 3;
    }
    put(a, op, 2, d, deferred, FR_DOLBRANCH);
}

// The operand of JML and JSL (and of JMP.L): a long address, or for JML the pointer [abs].
// Only "[" selects the pointer: any other operand, ($123456) among them, is an expression.
void long_jump_operand(Assembler& a, bool jsl) {
    const uint8_t* p = operand(a);
    if (!jsl && *p == '[') {
        ++p;
        if (nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
        uint32_t v = CONVEXPRESS(a, p);
        bool deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
        if (*p != ']') ERROR_ROUT(a, Msg::CloseBracketExpected);
        ++p;
        // The pointer lies in bank 0: its address has 16 bits.
        if (!deferred && (v >> 16)) ERROR_ROUT(a, Msg::BadWordSize);
        end_of_operand(a, p);
        put(a, FIXED.JML_IND, 2, v, deferred, FR_DOWORD);
        return;
    }
    uint32_t v = CONVEXPRESS(a, p);
    bool deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    end_of_operand(a, p);
    put(a, jsl ? FIXED.JSL : FIXED.JML, 3, v, deferred, FR_DOLONG);
}

// MVN and MVP: the bank bytes of two addresses, destination first.
void block_move(Assembler& a, uint8_t op) {
    fixed_suffix(a, 0);
    const uint8_t* p = operand(a);
    uint32_t dst = must_evaluate(a, p);
    // The operands are separated by a comma or by blanks.
    const uint8_t* q = p;
    skip_blanks(q);
    if (*q == ',') {
        ++q;
        skip_blanks(q);
    } else if (q == p) {
        a.P = const_cast<uint8_t*>(p);
        ERROR_ROUT(a, Msg::BadSeparator);
    }
    if (operand_line_end(*q)) ERROR_ROUT(a, Msg::MissingExpression);
    uint32_t src = must_evaluate(a, q);
    end_of_operand(a, q);
    uint8_t b[3] = {op, uint8_t(dst >> 16), uint8_t(src >> 16)};
    emit(a, b, 3);
}

// REP and SEP: an 8-bit immediate.
[[gnu::noinline]] void full_status_bits(Assembler& a, uint8_t op) {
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
    end_of_operand(a, p);
    put(a, op, 1, v, deferred, FR_DOBYTE);
}

// The same, for a plain number that fits, when its bytes fit in the object buffer: a short path
// that calls nothing.
[[gnu::flatten]] void status_bits(Assembler& a, uint8_t op) {
    const uint8_t* p = a.P;
    if (*p != '.') {
        skip_blanks(p);
        uint32_t v;
        if (*p == '#' && plain_number(++p, v) && v <= 0xFF && (is_separator(*p) || operand_line_end(*p)) &&
            obj_room(a, 2)) {
            a.EXPRESSFLAGS = 0;  // as the expression reader leaves it after a number
            a.P = const_cast<uint8_t*>(p);
            emit_op(a, op, 1, v);
            return;
        }
    }
    full_status_bits(a, op);
}

void single(Assembler& a, SingleByte i) { emit_byte(a, SINGLE_BYTE[size_t(i)].op); }

}  // namespace

#define TORVAX_SB_DEF(name, op) \
    void P_##name(Assembler& a) { single(a, SingleByte::name); }
SINGLE_BYTE_INSTRUCTIONS(TORVAX_SB_DEF)
#undef TORVAX_SB_DEF

void P_ADC(Assembler& a) { sized_instruction(a, ADCTAB, WIDE_A); }
void P_AND(Assembler& a) { sized_instruction(a, ANDTAB, WIDE_A); }
void P_BIT(Assembler& a) { sized_instruction(a, BITTAB, WIDE_A); }
void P_CMP(Assembler& a) { sized_instruction(a, CMPTAB, WIDE_A); }
void P_EOR(Assembler& a) { sized_instruction(a, EORTAB, WIDE_A); }
void P_LDA(Assembler& a) { sized_instruction(a, LDATAB, WIDE_A); }
void P_ORA(Assembler& a) { sized_instruction(a, ORATAB, WIDE_A); }
void P_SBC(Assembler& a) { sized_instruction(a, SBCTAB, WIDE_A); }
void P_CPX(Assembler& a) { sized_instruction(a, CPXTAB, WIDE_I); }
void P_CPY(Assembler& a) { sized_instruction(a, CPYTAB, WIDE_I); }
void P_LDX(Assembler& a) { sized_instruction(a, LDXTAB, WIDE_I); }
void P_LDY(Assembler& a) { sized_instruction(a, LDYTAB, WIDE_I); }
void P_ASL(Assembler& a) { table_instruction(a, ASLTAB); }
void P_DEC(Assembler& a) { table_instruction(a, DECTAB); }
void P_INC(Assembler& a) { table_instruction(a, INCTAB); }
void P_LSR(Assembler& a) { table_instruction(a, LSRTAB); }
void P_ROL(Assembler& a) { table_instruction(a, ROLTAB); }
void P_ROR(Assembler& a) { table_instruction(a, RORTAB); }
void P_STA(Assembler& a) { table_instruction(a, STATAB); }
void P_STX(Assembler& a) { table_instruction(a, STXTAB); }
void P_STY(Assembler& a) { table_instruction(a, STYTAB); }
void P_STZ(Assembler& a) { table_instruction(a, STZTAB); }
void P_TSB(Assembler& a) { table_instruction(a, TSBTAB); }
void P_TRB(Assembler& a) { table_instruction(a, TRBTAB); }

// JMP.L is JML; JMP takes no other suffix.
void P_JMP(Assembler& a) {
    if (*a.P == '.') {
        if ((a.P[1] & 0xDF) == 'L' && is_separator(a.P[2])) {
            a.P += 2;
            long_jump_operand(a, false);
            return;
        }
        ERROR_ROUT(a, Msg::NoSuchEa);
    }
    full_table_instruction(a, JMPTAB, RULE_JUMP);
}

// JSR.L is JSL through the long cell of the table; JSR has no word or direct-page form to force.
void P_JSR(Assembler& a) {
    if (*a.P == '.') {
        uint8_t s = uint8_t(a.P[1] & 0xDF);
        if (s == 'W' || s == 'D') ERROR_ROUT(a, Msg::NoSuchEa);
    }
    full_table_instruction(a, JSRTAB, RULE_JUMP);
}

void P_BCC(Assembler& a) { short_branch(a, FIXED.BCC); }
void P_BCS(Assembler& a) { short_branch(a, FIXED.BCS); }
void P_BEQ(Assembler& a) { short_branch(a, FIXED.BEQ); }
void P_BMI(Assembler& a) { short_branch(a, FIXED.BMI); }
void P_BNE(Assembler& a) { short_branch(a, FIXED.BNE); }
void P_BPL(Assembler& a) { short_branch(a, FIXED.BPL); }
void P_BRA(Assembler& a) { short_branch(a, FIXED.BRA); }
void P_BVC(Assembler& a) { short_branch(a, FIXED.BVC); }
void P_BVS(Assembler& a) { short_branch(a, FIXED.BVS); }
void P_BRL(Assembler& a) { long_branch(a, FIXED.BRL); }
void P_PER(Assembler& a) { long_branch(a, FIXED.PER); }

void P_JML(Assembler& a) {
    fixed_suffix(a, 'L');
    long_jump_operand(a, false);
}

void P_JSL(Assembler& a) {
    fixed_suffix(a, 'L');
    long_jump_operand(a, true);
}

void P_MVN(Assembler& a) { block_move(a, FIXED.MVN); }
void P_MVP(Assembler& a) { block_move(a, FIXED.MVP); }

// PEA: a 16-bit value, written with or without "#".
void P_PEA(Assembler& a) {
    fixed_suffix(a, 'W');
    const uint8_t* p = operand(a);
    if (*p == '#') {
        ++p;
        if (nothing_follows(p)) ERROR_ROUT(a, Msg::MissingExpression);
    }
    uint32_t v = CONVEXPRESS(a, p);
    bool deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    if (!deferred && !word_fits(v)) ERROR_ROUT(a, Msg::BadWordSize);
    end_of_operand(a, p);
    put(a, FIXED.PEA, 2, low16(v), deferred, FR_DOWORD);
}

// PEI (dp): the expression is read from the "(", whose brackets belong to it, so ($10)*2 is
// the pointer $20; the first bracket must close.
void P_PEI(Assembler& a) {
    fixed_suffix(a, 'D');
    const uint8_t* p = operand(a);
    if (*p != '(') ERROR_ROUT(a, Msg::NoSuchEa);
    const uint8_t* s = p;
    uint32_t v = CONVEXPRESS(a, p);
    bool deferred = (a.EXPRESSFLAGS & 0xC0) != 0;
    if (first_bracket_open(s, p)) ERROR_ROUT(a, Msg::NoSuchEa);
    if (!deferred && v > 0xFF) ERROR_ROUT(a, Msg::BadByteSize);
    end_of_operand(a, p);
    put(a, FIXED.PEI, 1, v, deferred, FR_DOBYTE);
}

void P_REP(Assembler& a) { status_bits(a, FIXED.REP); }
void P_SEP(Assembler& a) { status_bits(a, FIXED.SEP); }

namespace {

// The MAP file's record of a register width change, when a MAP file is written: out of line, so
// that a change without one saves no registers.
[[gnu::noinline]] void write_size_record(Assembler& a, uint8_t mode) { map_size_record(a, mode); }

inline void size_record(Assembler& a, uint8_t mode) {
    if (a.MAPFILEHANDLE >= 0) write_size_record(a, mode);
}

}  // namespace

// The register widths that immediates follow; the MAP file records each change where it happens.
void P_LONGA(Assembler& a) {
    size_record(a, 3);
    a.LONGFLAGS |= WIDE_A;
    a.syms[a.LONGAADDR].value = LONGA_SET;
}

void P_LONGI(Assembler& a) {
    size_record(a, 4);
    a.LONGFLAGS |= WIDE_I;
    a.syms[a.LONGIADDR].value = LONGA_SET;
}

void P_SHORTA(Assembler& a) {
    size_record(a, 1);
    a.LONGFLAGS &= uint8_t(~WIDE_A);
    a.syms[a.LONGAADDR].value = 0;
}

void P_SHORTI(Assembler& a) {
    size_record(a, 2);
    a.LONGFLAGS &= uint8_t(~WIDE_I);
    a.syms[a.LONGIADDR].value = 0;
}

// SETDBR: the data bank the program runs with.
void P_SETDBR(Assembler& a) {
    const uint8_t* p = operand(a);
    uint32_t v = must_evaluate(a, p);
    a.P = const_cast<uint8_t*>(p);
    if (v > 0xFF) ERROR_ROUT(a, Msg::InvalidDbr);
    a.DATABANK = uint8_t(v);
}
