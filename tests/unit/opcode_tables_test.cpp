// The 65816 opcode tables against the opcode matrix, cell by cell, and the state the
// instruction handlers keep.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "assembly_fixture.h"
#include "ins65816.h"

namespace {

// The matrix as the instruction set documents it: columns A, #8, #16, abs, dp, abs,X, abs,Y,
// dp,X, dp,Y, (ind), (dp),Y, (dp,X), (abs,X), sr,S, (sr,S),Y, long, long,X, [dp], [dp],Y, [abs];
// ".." is an empty cell.
const char* const MATRIX[26] = {
    "ADC .. 69 69 6D 65 7D 79 75 .. 72 71 61 .. 63 73 6F 7F 67 77 ..",
    "AND .. 29 29 2D 25 3D 39 35 .. 32 31 21 .. 23 33 2F 3F 27 37 ..",
    "ASL 0A .. .. 0E 06 1E .. 16 .. .. .. .. .. .. .. .. .. .. .. ..",
    "BIT .. 89 89 2C 24 3C .. 34 .. .. .. .. .. .. .. .. .. .. .. ..",
    "CMP .. C9 C9 CD C5 DD D9 D5 .. D2 D1 C1 .. C3 D3 CF DF C7 D7 ..",
    "CPX .. E0 E0 EC E4 .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..",
    "CPY .. C0 C0 CC C4 .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..",
    "DEC 3A .. .. CE C6 DE .. D6 .. .. .. .. .. .. .. .. .. .. .. ..",
    "EOR .. 49 49 4D 45 5D 59 55 .. 52 51 41 .. 43 53 4F 5F 47 57 ..",
    "INC 1A .. .. EE E6 FE .. F6 .. .. .. .. .. .. .. .. .. .. .. ..",
    "JMP .. .. .. 4C 4C .. .. .. .. 6C .. .. 7C .. .. 5C .. .. .. DC",
    "JSR .. .. .. 20 20 .. .. .. .. .. .. .. FC .. .. 22 .. .. .. ..",
    "LDA .. A9 A9 AD A5 BD B9 B5 .. B2 B1 A1 .. A3 B3 AF BF A7 B7 ..",
    "LDX .. A2 A2 AE A6 .. BE .. B6 .. .. .. .. .. .. .. .. .. .. ..",
    "LDY .. A0 A0 AC A4 BC .. B4 .. .. .. .. .. .. .. .. .. .. .. ..",
    "LSR 4A .. .. 4E 46 5E .. 56 .. .. .. .. .. .. .. .. .. .. .. ..",
    "ORA .. 09 09 0D 05 1D 19 15 .. 12 11 01 .. 03 13 0F 1F 07 17 ..",
    "ROL 2A .. .. 2E 26 3E .. 36 .. .. .. .. .. .. .. .. .. .. .. ..",
    "ROR 6A .. .. 6E 66 7E .. 76 .. .. .. .. .. .. .. .. .. .. .. ..",
    "SBC .. E9 E9 ED E5 FD F9 F5 .. F2 F1 E1 .. E3 F3 EF FF E7 F7 ..",
    "STA .. .. .. 8D 85 9D 99 95 .. 92 91 81 .. 83 93 8F 9F 87 97 ..",
    "STX .. .. .. 8E 86 .. .. .. 96 .. .. .. .. .. .. .. .. .. .. ..",
    "STY .. .. .. 8C 84 .. .. 94 .. .. .. .. .. .. .. .. .. .. .. ..",
    "STZ .. .. .. 9C 64 9E .. 74 .. .. .. .. .. .. .. .. .. .. .. ..",
    "TSB .. .. .. 0C 04 .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..",
    "TRB .. .. .. 1C 14 .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..",
};
// Turns a matrix column into the mode number that indexes an opcode table. The order differs at
// one place: column 2, the 16-bit immediate, is mode 22, the last mode, so column 3 (abs) is mode
// 3 and column 19 ([abs]) is mode 21. Modes 0, 4 and 5 have no column.
const int COLUMN_MODE[20] = {1, 2, 22, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Walks the matrix and TABLE_INSTRUCTIONS in step, so both must list the 26 instructions in the
// same order. A new instruction or mode needs the matrix, COLUMN_MODE and the loop limits changed
// together.
TEST(OpcodeTables, EveryCellAsTheMatrix) {
    for (int r = 0; r < 26; ++r) {
        std::istringstream in(MATRIX[r]);
        std::string name;
        in >> name;
        const TableInstruction& ti = TABLE_INSTRUCTIONS[r];
        // Stops at the first row whose name differs, because every cell compared after that would
        // belong to another instruction.
        ASSERT_EQ(name, ti.name);
        // Marks the modes this row's columns cover, so that the loop after the cells can find the
        // ones the matrix cannot speak for.
        bool seen[NUM_MODES] = {};
        for (int c = 0; c < 20; ++c) {
            std::string cell;
            in >> cell;
            int m = COLUMN_MODE[c];
            seen[m] = true;
            const OpEntry& e = (*ti.table)[size_t(m)];
            if (cell == "..") {
                // Opcode 0 marks an empty cell. That is free to use here because no cell of the
                // matrix holds 00; BRK, whose opcode is 0, is in the single-byte table.
                EXPECT_EQ(e.op, 0) << name << " mode " << m;
                EXPECT_EQ(e.bytes, 0) << name << " mode " << m;
                continue;
            }
            EXPECT_EQ(e.op, std::stoi(cell, nullptr, 16)) << name << " mode " << m;
            // Operand bytes: the mode's own size, but two for the jumps' (ind) and dp cells.
            int want = MODE_BYTES[m];
            // JMP and JSR hold the same opcode in their dp and abs cells, 4C and 20, and those
            // opcodes take a 16-bit address. Mode 6 would give one byte by MODE_BYTES, so the
            // table entry has to say two. JMP's 6C likewise takes a 16-bit pointer address where
            // mode 11 gives one.
            if ((name == "JMP" && (m == 6 || m == 11)) || (name == "JSR" && m == 6)) want = 2;
            EXPECT_EQ(e.bytes, want) << name << " mode " << m;
        }
        // Modes 0, 4 and 5 are left over here and must be empty in every table, or an instruction
        // would have an opcode in a mode the matrix does not know.
        for (int m = 0; m < NUM_MODES; ++m) {
            if (seen[m]) continue;
            EXPECT_EQ((*ti.table)[size_t(m)].op, 0) << name << " unused mode " << m;
        }
    }
}

// Pins the operand size of each mode by its index, since the matrix test takes MODE_BYTES as its
// own expectation. Immediates show the split: mode 2 has one byte, mode 22 two.
TEST(OpcodeTables, NaturalSizes) {
    const int sizes[NUM_MODES] = {0, 0, 1, 2, 0, 0, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 3, 1, 1, 2, 2};
    for (int m = 0; m < NUM_MODES; ++m) EXPECT_EQ(MODE_BYTES[m], sizes[m]) << m;
}

// Compares by position, so the order of SINGLE_BYTE is tested as well as its contents.
TEST(OpcodeTables, SingleByteInstructions) {
    struct {
        const char* name;
        uint8_t op;
    } want[] = {{"BRK", 0x00}, {"CLC", 0x18}, {"CLD", 0xD8}, {"CLI", 0x58}, {"CLV", 0xB8}, {"COP", 0x02},
                {"DEX", 0xCA}, {"DEY", 0x88}, {"INA", 0x1A}, {"INX", 0xE8}, {"WAI", 0xCB}, {"XBA", 0xEB},
                {"INY", 0xC8}, {"NOP", 0xEA}, {"PHA", 0x48}, {"PHB", 0x8B}, {"PHD", 0x0B}, {"PHK", 0x4B},
                {"PHP", 0x08}, {"PHX", 0xDA}, {"PHY", 0x5A}, {"PLA", 0x68}, {"PLB", 0xAB}, {"XCE", 0xFB},
                {"PLD", 0x2B}, {"PLP", 0x28}, {"PLX", 0xFA}, {"PLY", 0x7A}, {"RTI", 0x40}, {"RTL", 0x6B},
                {"RTS", 0x60}, {"SEC", 0x38}, {"SED", 0xF8}, {"SEI", 0x78}, {"STP", 0xDB}, {"TAX", 0xAA},
                {"TAY", 0xA8}, {"TCD", 0x5B}, {"TCS", 0x1B}, {"TDC", 0x7B}, {"TSC", 0x3B}, {"TSX", 0xBA},
                {"TXA", 0x8A}, {"TXS", 0x9A}, {"TXY", 0x9B}, {"TYA", 0x98}, {"TYX", 0xBB}};
    // Equal counts are required first, because the loop runs over this list and indexes
    // SINGLE_BYTE with the same number.
    ASSERT_EQ(sizeof want / sizeof want[0], sizeof SINGLE_BYTE / sizeof SINGLE_BYTE[0]);
    for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i) {
        EXPECT_STREQ(SINGLE_BYTE[i].name, want[i].name);
        EXPECT_EQ(SINGLE_BYTE[i].op, want[i].op) << want[i].name;
    }
}

using test_support::Assembly;

// Every filled cell assembled: the opcode followed by the low bytes of the operand.
TEST(OpcodeTables, EveryFilledCellAssembles) {
    // Operand text by mode number. Entries 0, 4 and 5 stay null and must not become a std::string;
    // the test for opcode 0 passes over them as long as the tables leave those modes empty.
    const char* forms[NUM_MODES] = {};
    forms[1] = "A", forms[2] = "#$12", forms[3] = "$1234", forms[6] = "$12", forms[7] = "$1234,X";
    forms[8] = "$1234,Y", forms[9] = "$12,X", forms[10] = "$12,Y", forms[11] = "($12)", forms[12] = "($12),Y";
    forms[13] = "($12,X)", forms[14] = "($1234,X)", forms[15] = "$12,S", forms[16] = "($12,S),Y";
    forms[17] = "$123456", forms[18] = "$123456,X", forms[19] = "[$12]", forms[20] = "[$12],Y";
    forms[21] = "[$1234]", forms[22] = "#$1234";
    const uint32_t value[NUM_MODES] = {0,    0,    0x12, 0x1234, 0, 0, 0x12, 0x1234, 0x1234, 0x12, 0x12, 0x12,
                                       0x12, 0x12, 0x1234, 0x12, 0x12, 0x123456, 0x123456, 0x12, 0x12, 0x1234, 0x1234};
    // With both registers long, each immediate is assembled with two operand bytes, which is why
    // the mode 2 cells are left out below when they share the opcode of mode 22.
    std::string src = " org $8000,0\n longa\n longi\n";
    std::vector<uint8_t> want;
    for (const TableInstruction& ti : TABLE_INSTRUCTIONS) {
        for (int m = 1; m < NUM_MODES; ++m) {
            const OpEntry& e = (*ti.table)[size_t(m)];
            if (e.op == 0) continue;
            std::string name = ti.name;
            bool jump = name == "JMP" || name == "JSR";
            if (jump && (m == 6 || m == 13)) continue;  // a jump never chooses these forms
            if (m == 2 && (e.op == (*ti.table)[22].op)) continue;  // the 16-bit immediate is tested
            std::string form = forms[m];
            uint32_t v = value[m];
            // The pointer of JMP's indirect form is a 16-bit address, so the general one-byte
            // operand is replaced: the bytes expected are 6C 34 12.
            if (name == "JMP" && m == 11) form = "($1234)", v = 0x1234;
            // The .L suffix asks for the long forms by name, so modes 17 and 18 do not depend on
            // how the assembler picks a size from the value.
            src += " " + name + (m == 17 || m == 18 ? ".L " : " ") + form + "\n";
            want.push_back(m == 17 && name == "JMP" ? 0x5C : e.op);
            // Operand bytes go low byte first, as many as the table entry says: LDA.L $123456
            // gives AF 56 34 12.
            for (int k = 0; k < e.bytes; ++k) want.push_back(uint8_t(v >> (8 * k)));
        }
    }
    Assembly t(src);
    EXPECT_EQ(t.status, 0) << t.host.out;
    EXPECT_EQ(t.code(), want);
}

// The last directive for a register wins: shorta undoes longa while longi stays in force, which
// leaves LONGFLAGS at 2. The matching symbols read all ones for long and zero for short.
TEST(Widths, DirectivesSetFlagsAndSymbols) {
    Assembly t(" org 0,0\n longa\n longi\n shorta\n setdbr $7E\n");
    EXPECT_EQ(t.status, 0) << t.host.out;
    EXPECT_EQ(t.a->LONGFLAGS, 2);
    EXPECT_EQ(t.a->syms[t.a->LONGAADDR].value, 0u);
    EXPECT_EQ(t.a->syms[t.a->LONGIADDR].value, 0xFFFFFFFFu);
    EXPECT_EQ(t.a->DATABANK, 0x7E);
}

// A suffix or a jump's rules hold for their own statement only.
TEST(Selectors, EndWithTheirStatement) {
    // Each plain lda $12 after a suffix or a jump must fall back to the two-byte A5 12. The two
    // immediates at the end yield a single A9 01 between them and the status is 1, so a refused
    // statement adds no bytes.
    Assembly t(" org 0,0\n lda.w $12\n lda $12\n jmp $1234\n lda $12\n lda.l $12\n lda $12\n lda.w #1\n lda #1\n");
    EXPECT_EQ(t.status, 1);
    std::vector<uint8_t> want = {0xAD, 0x12, 0x00, 0xA5, 0x12, 0x4C, 0x34, 0x12, 0xA5, 0x12,
                                 0xAF, 0x12, 0x00, 0x00, 0xA5, 0x12, 0xA9, 0x01};
    EXPECT_EQ(t.code(), want);
}

// GETEA's short path reads what GETEA reads: for every operand it takes, the same mode, value
// and end; an operand it leaves is left for the reader of its form.
TEST(ShortPath, AgreesWithGetea) {
    Assembly t(" org 0,0\n");  // an assembler in its state after a run, for GETEA's reader
    Assembler& a = *t.a;
    // Values on both sides of the size limits ($FF and $100, $FFFF and $10000), one too wide for
    // 32 bits, a bare $, leading zeros, a trailing H, and expressions that are more than one
    // number.
    const char* numbers[] = {"$0",   "$00",   "$12",  "$FF",     "$100",      "$1234",     "$FFFF",   "$10000",
                             "$7E0000", "$FFFFFF", "$12345678", "$80000000", "$FFFFFFFF", "$123456789", "$",
                             "0",    "1",     "255",  "256",     "65535",     "65536",     "999999999", "1234567890",
                             "0099", "$0001", "12H",  "$12h",    "1A",        "$12+1",     "5*2",       "$ab"};
    const char* forms[] = {"#%s", "%s", "%s,X", "%s,y", "%s,S", "%s,Z", "%s,", "(%s)", "(%s),Y", "(%s),X",
                           "(%s,X)", "[%s]", "[%s],Y", "[%s],X", "(%s)+1", "%s ;c", "%s)"};
    const uint8_t rules[] = {0, RULE_IMM16, RULE_LONG, RULE_DP, RULE_WORD | RULE_IMM16};
    int taken = 0;
    for (const char* n : numbers)
        for (const char* f : forms)
            for (uint8_t r : rules) {
                char text[64];
                std::snprintf(text, sizeof text, f, n);
                // The operand is followed by a line end and a $1A byte, so both readers meet text
                // after it and have to stop by themselves.
                std::string line = std::string(text) + "\r\n\x1a";
                const uint8_t* p = reinterpret_cast<const uint8_t*>(line.c_str());
                Ea ea;
                const uint8_t* end = nullptr;
                bool plain;
                if (*p == '(' || *p == '[') {
                    // plain_indirect_ea is not passed the rules, so operands with a forced size
                    // are not tried on it.
                    if (r & RULE_FORCED) continue;
                    plain = plain_indirect_ea(a, p, ea, end);
                } else {
                    plain = plain_ea(a, p, r, ea, end) == FORM_PLAIN;
                }
                // The agreement is one-way: an operand the short path declines is not an error,
                // whatever GETEA would make of it.
                if (!plain) continue;
                ++taken;
                // GETEA moves the pointer it is given, so it gets a copy; where that copy ends is
                // compared with the short path's end.
                const uint8_t* q = p;
                Ea full;
                try {
                    full = GETEA(a, LDATAB, q, r);
                } catch (const StatementAbandoned&) {
                    ADD_FAILURE() << text << " rules " << int(r) << ": taken by the short path, refused by GETEA";
                    continue;
                }
                EXPECT_EQ(ea.mode, full.mode) << text << " rules " << int(r);
                EXPECT_EQ(ea.value, full.value) << text << " rules " << int(r);
                // These operands name no symbols, so their values are known at once and nothing
                // may be put off.
                EXPECT_FALSE(full.deferred) << text;
                EXPECT_EQ(end, q) << text << " rules " << int(r);
            }
    // Keeps the test from passing with nothing compared, should the short path decline everything.
    // There are 31 numbers in 17 forms under 5 rule sets, 2635 combinations before the skips.
    EXPECT_GT(taken, 100);
}

// A statement abandoned after a forward reference leaves no record behind that could patch the
// bytes of the next statement.
TEST(Deferred, AbandonedStatementLeavesNoRecord) {
    // The symbol is defined on the last line, so each use of it is a forward reference. The first
    // and third statements are abandoned and emit nothing; a record left by the third would point
    // at the place where the nops then go, and patching it would overwrite their EA bytes.
    Assembly t(" org 0,0\n lda later,q\n lda later 1\n sta #later\n nop\n nop\nlater equ $1234\n");
    EXPECT_EQ(t.a->frs.size(), 1u);  // only the statement that was assembled
    std::vector<uint8_t> want = {0xAD, 0x34, 0x12};  // the second line is fine: "1" is a comment
    std::vector<uint8_t> code = t.code();
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 3), want);
    EXPECT_EQ(code.size(), 5u);
    EXPECT_EQ(code[3], 0xEA);
    EXPECT_EQ(code[4], 0xEA);
}

}  // namespace
