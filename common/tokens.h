// Token lists: the compiled form of an expression shared by the assembler and the linker.
//
// Layout (all little-endian): a leading word, then operand (32 bits, low half first) and
// operator word (16 bits) alternately, ending with the end word 0x0000 in an operator slot.
// The low byte of an operator word is the priority (plus 16 per open bracket), with bit 7
// set when the operand that follows is a symbol reference; the high byte is the operator code.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tok {

// Operator codes.
constexpr uint8_t OP_END = 0x00;
constexpr uint8_t OP_SHR = 0x02;
constexpr uint8_t OP_SHL = 0x04;
constexpr uint8_t OP_GT = 0x06;
constexpr uint8_t OP_LT = 0x08;
constexpr uint8_t OP_EQ = 0x0A;
constexpr uint8_t OP_ADD = 0x0C;
constexpr uint8_t OP_SUB = 0x0E;
constexpr uint8_t OP_MUL = 0x10;
constexpr uint8_t OP_DIV = 0x12;
constexpr uint8_t OP_OR = 0x14;
constexpr uint8_t OP_AND = 0x16;
constexpr uint8_t OP_XOR = 0x18;
constexpr uint8_t OP_HIGH = 0x1A;
constexpr uint8_t OP_LOW = 0x1C;
constexpr uint8_t OP_NEG = 0x20;
constexpr uint8_t OP_NOT = 0x22;
constexpr uint8_t OP_NOT2 = 0x24;
constexpr uint8_t OP_MOD = 0x26;

constexpr uint8_t REF_BIT = 0x80;     // in a priority byte: the next operand is a symbol reference
constexpr uint8_t BRACKET_STEP = 16;  // added to every priority per open bracket

// Priority of each operator code (index = code / 2).
constexpr uint8_t PRITAB[20] = {
    0,  // end
    8,  // >>
    8,  // <<
    7,  // >
    7,  // <
    6,  // =
    1,  // +
    1,  // -
    2,  // *
    2,  // /
    3,  // !
    5,  // &
    4,  // ^
    10, // > (high byte)
    10, // < (low byte)
    0,  // 0x1E unused
    9,  // - (negation)
    9,  // ~ (not)
    9,  // ~ between operands
    2,  // |
};

constexpr uint8_t priority_of(uint8_t code) { return code / 2 < 20 ? PRITAB[code / 2] : 0; }

// Patch kinds: how a deferred value is range-checked and stored.
enum PatchKind : uint8_t {
    FR_DOBYTE = 0x00,
    FR_DOWORD = 0x02,
    FR_DOLONG = 0x04,
    FR_DOJMWORD = 0x06,
    FR_DOBRANCH = 0x08,
    FR_DOLBRANCH = 0x0A,
    FR_DONIBBLE = 0x0C,
    FR_DODBYTE = 0x0E,
    FR_DODWORD = 0x10,
    FR_DOLMS = 0x12,
    FR_DOJMIDXWORD = 0x14,
};
const char* patch_kind_name(uint8_t kind);  // "FR_DOBYTE" ..., nullptr for an unknown kind

enum class Status {
    Ok,
    Unresolved,     // a symbol reference the resolver could not supply
    ShiftTooLarge,  // shift count above 32 or with high bits
    DivideByZero,   // only when division by zero is an error
    ModRange,       // modulo divisor outside 1 to 65535
    Malformed,      // the list runs past its end or holds an unknown operator code
};

// Applies one operator to its left and right operands.  Division by zero gives
// DivideByZero when `div_zero_is_error`, else the quotient 0.  On ModRange `out` is the
// quotient of the operands (0 for a zero divisor), a defined value for callers that patch on.
Status apply_op(uint8_t code, uint32_t left, uint32_t right, uint32_t& out, bool div_zero_is_error);

struct EvalResult {
    Status status = Status::Ok;
    uint32_t value = 0;
    size_t end = 0;          // offset just past the end word (valid when the list was well formed)
    uint32_t failed_ref = 0; // the operand of the reference that stopped an Unresolved evaluation
};

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | (uint32_t(get16(p + 2)) << 16); }
inline void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void put32(uint8_t* p, uint32_t v) { put16(p, uint16_t(v)); put16(p + 2, uint16_t(v >> 16)); }

// Resolves a symbol-reference operand to its value; returns false when it cannot.
using Resolver = bool (*)(void* ctx, uint32_t ref, uint32_t& value);

// Evaluates the token list at `list` (at most `len` bytes).  When `refs` is false the list
// holds numbers only and priorities are compared as full bytes; when true, bit 7 of a priority
// byte marks a symbol reference that `resolve` supplies, and is ignored for the comparison.
EvalResult evaluate(const uint8_t* list, size_t len, bool refs, bool div_zero_is_error,
                    Resolver resolve, void* ctx);

// Offset just past the end word of the list, or 0 when it runs past `len`.
size_t list_length(const uint8_t* list, size_t len);

}  // namespace tok
