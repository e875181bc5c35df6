// KESTO mode: the coprocessor statement parser, its operands and its instructions.
#pragma once
#include <cstdint>

#include "asm.h"

// One coprocessor statement being assembled.  Its bytes are collected here and placed only
// when the whole statement has been read, so that a statement handed to the macro caller
// leaves neither bytes nor records behind.
struct KestoStatement {
    uint8_t* word = nullptr;     // start of the statement word (for the macro caller)
    const uint8_t* p = nullptr;  // reading position
    uint8_t bytes[16] = {0};
    uint32_t n = 0;
    // The statement's one value that is not known yet (a forward or an EXTERN reference): its
    // token list, kept aside so that later expressions of the statement do not overwrite it.
    bool held = false;
    bool external = false;
    const uint8_t* tokens = nullptr;
    uint32_t tok_len = 0;
    uint8_t kind = 0;           // patch kind of its record
    uint32_t field_at = 0;      // byte of the statement whose position the record holds
    bool signed_byte = false;   // IBT: the byte is sign-extended, so -128 to 127 only
};

using KestoHandler = void (*)(Assembler&, KestoStatement&);

// The statement parser of KESTO mode, called with a.P at the start of the statement field.
// Returns false when the statement is none of its own words: the shared keywords that KESTO
// mode keeps ("=", "?", the directives, DEX, DEY, REP) and the macro caller take it then.
bool PARSEKESTO(Assembler& a);
// Appends the coprocessor words of KESTO mode's own keyword tree (for keyword_names).
void kesto_keyword_names(std::vector<KeywordName>& out);

// Operands (kesto_operands.cpp).
void put(KestoStatement& s, uint8_t b);
// A register from R0 to `max`; below `min` it is refused as well ("Bad Kesto register").
uint8_t read_register(Assembler& a, KestoStatement& s, uint8_t max, uint8_t min = 0);
// An expression; a value not known yet is held for the statement's record and gives 0.
uint32_t read_value(Assembler& a, KestoStatement& s, bool& unknown);
// The held value's record: its patch kind and the statement byte whose position it holds.
void mark(KestoStatement& s, uint8_t kind, uint32_t field_at);
// The character `c` at the reading position, else the error `m`.
void expect(Assembler& a, KestoStatement& s, uint8_t c, Msg m);
// A register from R0 to R11 in square brackets.
uint8_t read_pointer(Assembler& a, KestoStatement& s);
// The end of the statement: with `end_rule`, a separator must follow the last operand, else
// the whole statement goes to the macro caller.  Then the bytes and the record are placed.
void finish(Assembler& a, KestoStatement& s, bool end_rule = true);
// A 16-bit address: its high 16 bits 0, or 0xFFFF with bit 15 set ("Bad Kesto value").
void check_address(Assembler& a, uint32_t v);

// The move pseudo-instructions (kesto_moves.cpp).
void M_MOVE(Assembler& a, KestoStatement& s);
void M_MOVES(Assembler& a, KestoStatement& s);
void M_MOVEW(Assembler& a, KestoStatement& s);
void M_MOVEB(Assembler& a, KestoStatement& s);
