// Macro definitions and calls.
#include "asm.h"

// A call of a macro; no macro can be defined yet, so every such word is unknown.
void MACROCALL(Assembler& a, uint8_t*) { ERROR_ROUT(a, Msg::UnknownInstruction); }
