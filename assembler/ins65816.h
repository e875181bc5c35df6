// 65816 code generation: addressing modes, opcode tables and the instruction handlers.
#pragma once
#include <array>
#include <cstdint>

struct Assembler;

// Addressing modes: the index into every opcode table.
enum EaMode : uint8_t {
    EA_NONE = 0,      // no valid form
    EA_ACC = 1,       // A
    EA_IMM8 = 2,      // #expr, 8 bits
    EA_ABS = 3,       // expr, absolute
    EA_DP = 6,        // expr, direct page
    EA_ABSX = 7,      // expr,X absolute
    EA_ABSY = 8,      // expr,Y absolute
    EA_DPX = 9,       // expr,X direct page
    EA_DPY = 10,      // expr,Y direct page
    EA_IND = 11,      // (expr): direct page, absolute for JMP
    EA_INDY = 12,     // (dp),Y
    EA_INDX = 13,     // (dp,X)
    EA_ABSINDX = 14,  // (abs,X), JMP and JSR
    EA_SR = 15,       // sr,S
    EA_SRINDY = 16,   // (sr,S),Y
    EA_LONG = 17,     // expr, long
    EA_LONGX = 18,    // expr,X long
    EA_INDL = 19,     // [dp]
    EA_INDLY = 20,    // [dp],Y
    EA_ABSINDL = 21,  // [abs], JMP
    EA_IMM16 = 22,    // #expr, 16 bits
};
constexpr int NUM_MODES = 23;

// One cell of an opcode table: the opcode and the operand bytes that follow it; {0, 0} = the
// instruction has no such mode (no table instruction has opcode 0).
struct OpEntry {
    uint8_t op = 0;
    uint8_t bytes = 0;
};
using OpTable = std::array<OpEntry, NUM_MODES>;

// Operand bytes each mode takes naturally.
constexpr uint8_t MODE_BYTES[NUM_MODES] = {0, 0, 1, 2, 0, 0, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 3, 1, 1, 2, 2};

// The columns of a table row, in the order they are written below.
constexpr EaMode ROW_MODES[20] = {EA_ACC,  EA_IMM8,  EA_IMM16, EA_ABS,     EA_DP,   EA_ABSX,  EA_ABSY,
                                  EA_DPX,  EA_DPY,   EA_IND,   EA_INDY,    EA_INDX, EA_ABSINDX, EA_SR,
                                  EA_SRINDY, EA_LONG, EA_LONGX, EA_INDL,   EA_INDLY, EA_ABSINDL};

constexpr int NA = -1;  // an empty cell

// Builds a table from one row of opcodes.  `jump`: JMP and JSR, whose direct-page and
// indirect cells take two operand bytes.
constexpr OpTable op_row(const std::array<int, 20>& ops, bool jump = false) {
    OpTable t{};
    for (int i = 0; i < 20; ++i) {
        if (ops[size_t(i)] < 0) continue;
        EaMode m = ROW_MODES[i];
        uint8_t n = MODE_BYTES[m];
        if (jump && (m == EA_DP || m == EA_IND)) n = 2;
        t[m] = {uint8_t(ops[size_t(i)]), n};
    }
    return t;
}

//                               A   #8  #16  abs   dp abs,X abs,Y dp,X dp,Y (i) (i),Y (i,X) (a,X) sr (sr),Y long l,X  [dp] [dp],Y [abs]
inline constexpr OpTable ADCTAB = op_row({NA, 0x69, 0x69, 0x6D, 0x65, 0x7D, 0x79, 0x75, NA, 0x72, 0x71, 0x61, NA, 0x63, 0x73, 0x6F, 0x7F, 0x67, 0x77, NA});
inline constexpr OpTable ANDTAB = op_row({NA, 0x29, 0x29, 0x2D, 0x25, 0x3D, 0x39, 0x35, NA, 0x32, 0x31, 0x21, NA, 0x23, 0x33, 0x2F, 0x3F, 0x27, 0x37, NA});
inline constexpr OpTable ASLTAB = op_row({0x0A, NA, NA, 0x0E, 0x06, 0x1E, NA, 0x16, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable BITTAB = op_row({NA, 0x89, 0x89, 0x2C, 0x24, 0x3C, NA, 0x34, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable CMPTAB = op_row({NA, 0xC9, 0xC9, 0xCD, 0xC5, 0xDD, 0xD9, 0xD5, NA, 0xD2, 0xD1, 0xC1, NA, 0xC3, 0xD3, 0xCF, 0xDF, 0xC7, 0xD7, NA});
inline constexpr OpTable CPXTAB = op_row({NA, 0xE0, 0xE0, 0xEC, 0xE4, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable CPYTAB = op_row({NA, 0xC0, 0xC0, 0xCC, 0xC4, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable DECTAB = op_row({0x3A, NA, NA, 0xCE, 0xC6, 0xDE, NA, 0xD6, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable EORTAB = op_row({NA, 0x49, 0x49, 0x4D, 0x45, 0x5D, 0x59, 0x55, NA, 0x52, 0x51, 0x41, NA, 0x43, 0x53, 0x4F, 0x5F, 0x47, 0x57, NA});
inline constexpr OpTable INCTAB = op_row({0x1A, NA, NA, 0xEE, 0xE6, 0xFE, NA, 0xF6, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable JMPTAB = op_row({NA, NA, NA, 0x4C, 0x4C, NA, NA, NA, NA, 0x6C, NA, NA, 0x7C, NA, NA, 0x5C, NA, NA, NA, 0xDC}, true);
inline constexpr OpTable JSRTAB = op_row({NA, NA, NA, 0x20, 0x20, NA, NA, NA, NA, NA, NA, NA, 0xFC, NA, NA, 0x22, NA, NA, NA, NA}, true);
inline constexpr OpTable LDATAB = op_row({NA, 0xA9, 0xA9, 0xAD, 0xA5, 0xBD, 0xB9, 0xB5, NA, 0xB2, 0xB1, 0xA1, NA, 0xA3, 0xB3, 0xAF, 0xBF, 0xA7, 0xB7, NA});
inline constexpr OpTable LDXTAB = op_row({NA, 0xA2, 0xA2, 0xAE, 0xA6, NA, 0xBE, NA, 0xB6, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable LDYTAB = op_row({NA, 0xA0, 0xA0, 0xAC, 0xA4, 0xBC, NA, 0xB4, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable LSRTAB = op_row({0x4A, NA, NA, 0x4E, 0x46, 0x5E, NA, 0x56, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable ORATAB = op_row({NA, 0x09, 0x09, 0x0D, 0x05, 0x1D, 0x19, 0x15, NA, 0x12, 0x11, 0x01, NA, 0x03, 0x13, 0x0F, 0x1F, 0x07, 0x17, NA});
inline constexpr OpTable ROLTAB = op_row({0x2A, NA, NA, 0x2E, 0x26, 0x3E, NA, 0x36, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable RORTAB = op_row({0x6A, NA, NA, 0x6E, 0x66, 0x7E, NA, 0x76, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable SBCTAB = op_row({NA, 0xE9, 0xE9, 0xED, 0xE5, 0xFD, 0xF9, 0xF5, NA, 0xF2, 0xF1, 0xE1, NA, 0xE3, 0xF3, 0xEF, 0xFF, 0xE7, 0xF7, NA});
inline constexpr OpTable STATAB = op_row({NA, NA, NA, 0x8D, 0x85, 0x9D, 0x99, 0x95, NA, 0x92, 0x91, 0x81, NA, 0x83, 0x93, 0x8F, 0x9F, 0x87, 0x97, NA});
inline constexpr OpTable STXTAB = op_row({NA, NA, NA, 0x8E, 0x86, NA, NA, NA, 0x96, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable STYTAB = op_row({NA, NA, NA, 0x8C, 0x84, NA, NA, 0x94, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable STZTAB = op_row({NA, NA, NA, 0x9C, 0x64, 0x9E, NA, 0x74, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable TSBTAB = op_row({NA, NA, NA, 0x0C, 0x04, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});
inline constexpr OpTable TRBTAB = op_row({NA, NA, NA, 0x1C, 0x14, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA});

// The table instructions, for walking every cell.
struct TableInstruction {
    const char* name;
    const OpTable* table;
};
inline constexpr TableInstruction TABLE_INSTRUCTIONS[26] = {
    {"ADC", &ADCTAB}, {"AND", &ANDTAB}, {"ASL", &ASLTAB}, {"BIT", &BITTAB}, {"CMP", &CMPTAB}, {"CPX", &CPXTAB},
    {"CPY", &CPYTAB}, {"DEC", &DECTAB}, {"EOR", &EORTAB}, {"INC", &INCTAB}, {"JMP", &JMPTAB}, {"JSR", &JSRTAB},
    {"LDA", &LDATAB}, {"LDX", &LDXTAB}, {"LDY", &LDYTAB}, {"LSR", &LSRTAB}, {"ORA", &ORATAB}, {"ROL", &ROLTAB},
    {"ROR", &RORTAB}, {"SBC", &SBCTAB}, {"STA", &STATAB}, {"STX", &STXTAB}, {"STY", &STYTAB}, {"STZ", &STZTAB},
    {"TSB", &TSBTAB}, {"TRB", &TRBTAB},
};

// The single-byte instructions: mnemonic and opcode.
#define SINGLE_BYTE_INSTRUCTIONS(X)                                                                              \
    X(BRK, 0x00) X(CLC, 0x18) X(CLD, 0xD8) X(CLI, 0x58) X(CLV, 0xB8) X(COP, 0x02) X(DEX, 0xCA) X(DEY, 0x88)      \
    X(INA, 0x1A) X(INX, 0xE8) X(WAI, 0xCB) X(XBA, 0xEB) X(INY, 0xC8) X(NOP, 0xEA) X(PHA, 0x48) X(PHB, 0x8B)      \
    X(PHD, 0x0B) X(PHK, 0x4B) X(PHP, 0x08) X(PHX, 0xDA) X(PHY, 0x5A) X(PLA, 0x68) X(PLB, 0xAB) X(XCE, 0xFB)      \
    X(PLD, 0x2B) X(PLP, 0x28) X(PLX, 0xFA) X(PLY, 0x7A) X(RTI, 0x40) X(RTL, 0x6B) X(RTS, 0x60) X(SEC, 0x38)      \
    X(SED, 0xF8) X(SEI, 0x78) X(STP, 0xDB) X(TAX, 0xAA) X(TAY, 0xA8) X(TCD, 0x5B) X(TCS, 0x1B) X(TDC, 0x7B)      \
    X(TSC, 0x3B) X(TSX, 0xBA) X(TXA, 0x8A) X(TXS, 0x9A) X(TXY, 0x9B) X(TYA, 0x98) X(TYX, 0xBB)

enum class SingleByte : uint8_t {
#define TORVAX_SB_ENUM(name, op) name,
    SINGLE_BYTE_INSTRUCTIONS(TORVAX_SB_ENUM)
#undef TORVAX_SB_ENUM
};

struct SingleByteInstruction {
    const char* name;
    uint8_t op;
};
inline constexpr SingleByteInstruction SINGLE_BYTE[] = {
#define TORVAX_SB_ROW(name, op) {#name, op},
    SINGLE_BYTE_INSTRUCTIONS(TORVAX_SB_ROW)
#undef TORVAX_SB_ROW
};

// The instructions of one fixed form, with their opcodes.
struct FixedOpcodes {
    uint8_t BCC, BCS, BEQ, BMI, BNE, BPL, BRA, BVC, BVS;
    uint8_t BRL, PER, JML, JML_IND, JSL, MVN, MVP, PEA, PEI, REP, SEP;
};
inline constexpr FixedOpcodes FIXED = {0x90, 0xB0, 0xF0, 0x30, 0xD0, 0x10, 0x80, 0x50, 0x70,
                                       0x82, 0x62, 0x5C, 0xDC, 0x22, 0x54, 0x44, 0xF4, 0xD4, 0xC2, 0xE2};

// An operand as GETEA read it.
struct Ea {
    uint8_t mode = EA_NONE;
    uint32_t value = 0;   // 0 when `deferred`
    bool deferred = false;  // the value uses a name not yet defined or an EXTERN name
    uint8_t kind = 0;     // the patch kind of a deferred value
};

// The rules one instruction's operand is read by, from its handler and its size suffix.  They
// live as long as the statement: the handler passes them to GETEA in a register.
enum OperandRules : uint8_t {
    RULE_LONG = 1,    // .L: the long forms
    RULE_DP = 2,      // .D: the direct-page forms
    RULE_WORD = 4,    // .W: the absolute forms
    RULE_IMM16 = 8,   // a 16-bit immediate: .W, or the register is 16 bits wide
    RULE_JUMP = 16,   // JMP and JSR: an absolute address within the bank of the instruction
};
constexpr uint8_t RULE_FORCED = RULE_LONG | RULE_DP | RULE_WORD;  // a suffix that forces a form

// The end of an operand field: the line's end or a comment.
bool operand_line_end(uint8_t c);
// Nothing but blanks from p to the end of the field: the operand is missing.
bool nothing_follows(const uint8_t* p);

// Is the first bracket of an operand that begins with "(" still open at the character `e`
// that ended the expression (as in "(expr,X)"), rather than closed (as in "(expr),Y" or
// "(1+2)*3")?  `s` is the operand's "(".
bool first_bracket_open(const uint8_t* s, const uint8_t* e);

// Reads a size suffix ".L", ".W", ".D" or ".N" at a.P: the letter, or 0 without a suffix.
char read_suffix(Assembler& a);

// The rules of the size suffix ".L", ".W", ".D" or ".N" at p, which is moved past it.
uint8_t size_suffix(Assembler& a, const uint8_t*& p);

// Reads the operand at p, after the size suffix and the blanks, for an instruction with opcode
// table `tab` and `rules` (the handler's and the suffix's); returns the operand and moves p
// just after it.
Ea GETEA(Assembler& a, const OpTable& tab, const uint8_t*& p, uint8_t rules);

// Most operands are one number: "$" and up to eight hexadecimal digits, or up to nine decimal
// digits, and then the end of the expression.  Such a number is read here, its value in v and
// p moved past it; anything else, and every number that could be too long or go on with a
// suffix or an operator, is left to the expression reader: false, p unchanged.
bool plain_number(const uint8_t*& p, uint32_t& v);

// A size suffix at p that GETEA takes: its rules added, p moved past it; false for any other.
bool plain_suffix(const uint8_t*& p, uint8_t& rules);

// How GETEA's short path found an operand.
enum OperandForm : uint8_t {
    FORM_PLAIN,       // read: see plain_ea
    FORM_IMMEDIATE,   // # and an expression, for immediate_ea
    FORM_EXPRESSION,  // an expression, maybe indexed, for expression_ea
    FORM_INDIRECT,    // ( or [ without a suffix that forces a form, for plain_indirect_ea
    FORM_OTHER,       // any other operand, for GETEA
};

// GETEA's short path, for the commonest operands of instructions other than JMP and JSR, at p
// after the suffix and the blanks: A, or a plain number as an immediate that fits, as a
// direct-page, absolute or long address, indexed or not, or as a stack offset.  Then `ea` holds
// the mode and value (never deferred), `end` the position after the operand, and the
// expression reader's state is as after reading the number: FORM_PLAIN.  Any other operand,
// and one that GETEA could refuse, it leaves to the reader of its form and changes nothing;
// the bracketed forms to plain_indirect_ea.
OperandForm plain_ea(Assembler& a, const uint8_t* p, uint8_t rules, Ea& ea, const uint8_t*& end);

// The same for the plain pointers of (dp), (dp),Y, [dp], [dp],Y and [abs], at a "(" or "[":
// true when it read one, `end` just after it; false, having changed nothing, for any other
// operand.  GETEA takes (dp) only with a separator at `end`, which the caller tests.
bool plain_indirect_ea(Assembler& a, const uint8_t* p, Ea& ea, const uint8_t*& end);

// Whether the operand at p is an expression, maybe indexed, for expression_ea.
bool expression_form(const uint8_t* p);

// GETEA's readers of two forms, for operands that plain_ea leaves to them, at p as GETEA: they
// read the operand as GETEA would and move p just after it.
Ea immediate_ea(Assembler& a, const uint8_t*& p, uint8_t rules);
Ea expression_ea(Assembler& a, const uint8_t*& p, uint8_t rules);

// Handlers.
#define TORVAX_SB_DECL(name, op) void P_##name(Assembler& a);
SINGLE_BYTE_INSTRUCTIONS(TORVAX_SB_DECL)
#undef TORVAX_SB_DECL
void P_ADC(Assembler& a);
void P_AND(Assembler& a);
void P_ASL(Assembler& a);
void P_BIT(Assembler& a);
void P_CMP(Assembler& a);
void P_CPX(Assembler& a);
void P_CPY(Assembler& a);
void P_DEC(Assembler& a);
void P_EOR(Assembler& a);
void P_INC(Assembler& a);
void P_JMP(Assembler& a);
void P_JSR(Assembler& a);
void P_LDA(Assembler& a);
void P_LDX(Assembler& a);
void P_LDY(Assembler& a);
void P_LSR(Assembler& a);
void P_ORA(Assembler& a);
void P_ROL(Assembler& a);
void P_ROR(Assembler& a);
void P_SBC(Assembler& a);
void P_STA(Assembler& a);
void P_STX(Assembler& a);
void P_STY(Assembler& a);
void P_STZ(Assembler& a);
void P_TSB(Assembler& a);
void P_TRB(Assembler& a);
void P_BCC(Assembler& a);
void P_BCS(Assembler& a);
void P_BEQ(Assembler& a);
void P_BMI(Assembler& a);
void P_BNE(Assembler& a);
void P_BPL(Assembler& a);
void P_BRA(Assembler& a);
void P_BVC(Assembler& a);
void P_BVS(Assembler& a);
void P_BRL(Assembler& a);
void P_PER(Assembler& a);
void P_JML(Assembler& a);
void P_JSL(Assembler& a);
void P_MVN(Assembler& a);
void P_MVP(Assembler& a);
void P_PEA(Assembler& a);
void P_PEI(Assembler& a);
void P_REP(Assembler& a);
void P_SEP(Assembler& a);
void P_LONGA(Assembler& a);
void P_LONGI(Assembler& a);
void P_SHORTA(Assembler& a);
void P_SHORTI(Assembler& a);
void P_SETDBR(Assembler& a);
