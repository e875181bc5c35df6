#include "tokens.h"

namespace tok {

const char* patch_kind_name(uint8_t kind) {
    static constexpr const char* NAMES[11] = {
        "FR_DOBYTE",   "FR_DOWORD",    "FR_DOLONG",  "FR_DOJMWORD", "FR_DOBRANCH",    "FR_DOLBRANCH",
        "FR_DONIBBLE", "FR_DODBYTE",   "FR_DODWORD", "FR_DOLMS",    "FR_DOJMIDXWORD",
    };
    if (kind & 1 || kind / 2 >= 11) return nullptr;
    return NAMES[kind / 2];
}

Status apply_op(uint8_t code, uint32_t l, uint32_t r, uint32_t& out, bool div_zero_is_error) {
    switch (code) {
    case OP_SHR:
    case OP_SHL:
        if (r > 32) return Status::ShiftTooLarge;
        if (r == 32) out = 0;
        else out = code == OP_SHR ? l >> r : l << r;
        return Status::Ok;
    case OP_GT: out = l > r ? 0xFFFFFFFFu : 0; return Status::Ok;
    case OP_LT: out = l < r ? 0xFFFFFFFFu : 0; return Status::Ok;
    case OP_EQ: out = l == r ? 0xFFFFFFFFu : 0; return Status::Ok;
    case OP_ADD: out = l + r; return Status::Ok;
    case OP_SUB: out = l - r; return Status::Ok;
    case OP_MUL: out = l * r; return Status::Ok;
    case OP_DIV:
        if (r == 0) {
            out = 0;
            return div_zero_is_error ? Status::DivideByZero : Status::Ok;
        }
        // 64-bit arithmetic keeps -2147483648 / -1 defined; the quotient wraps to 32 bits.
        out = uint32_t(int64_t(int32_t(l)) / int64_t(int32_t(r)));
        return Status::Ok;
    case OP_OR: out = l | r; return Status::Ok;
    case OP_AND: out = l & r; return Status::Ok;
    case OP_XOR: out = l ^ r; return Status::Ok;
    case OP_HIGH: out = (r >> 8) & 0xFF; return Status::Ok;
    case OP_LOW: out = r & 0xFF; return Status::Ok;
    case OP_NEG: out = 0u - r; return Status::Ok;
    case OP_NOT:
    case OP_NOT2: out = ~r; return Status::Ok;
    case OP_MOD:
        if (l == 0 || l > 0xFFFF) {
            out = l ? r / l : 0;
            return Status::ModRange;
        }
        out = r % l;
        return Status::Ok;
    default: return Status::Malformed;
    }
}

size_t list_length(const uint8_t* list, size_t len) {
    size_t p = 2;  // past the leading word
    for (;;) {
        if (p + 6 > len) return 0;
        p += 4;
        uint16_t w = get16(list + p);
        p += 2;
        if (w == 0) return p;
    }
}

EvalResult evaluate(const uint8_t* list, size_t len, bool refs, bool div_zero_is_error, Resolver resolve,
                    void* ctx) {
    // Binary operators on the stack rise strictly in priority from the bottom; only a chain of
    // unary operators stacks further, and a list too long for the stack is refused.
    struct Entry {
        uint32_t value;
        uint8_t pri;
        uint8_t code;
    };
    Entry stack[257];
    int top = 0;
    EvalResult res;
    const uint8_t mask = refs ? 0x7F : 0xFF;
    size_t p = 0;

    auto operand = [&](uint8_t pri_byte, uint32_t& v) -> bool {
        if (p + 4 > len) {
            res.status = Status::Malformed;
            return false;
        }
        v = get32(list + p);
        p += 4;
        if (refs && (pri_byte & REF_BIT)) {
            uint32_t ref = v;
            if (!resolve || !resolve(ctx, ref, v)) {
                res.status = Status::Unresolved;
                res.failed_ref = ref;
                return false;
            }
        }
        return true;
    };

    if (len < 2) {
        res.status = Status::Malformed;
        return res;
    }
    uint16_t lead = get16(list);
    p = 2;
    uint32_t v;
    if (!operand(uint8_t(lead), v)) return res;
    if (len >= 8 && get16(list + 6) == 0) {
        // A lone operand, the commonest list (a name not yet defined): the end word follows.
        res.value = v;
        res.end = 8;
        return res;
    }
    stack[0] = {v, 0, 0};
    for (;;) {
        if (p + 2 > len) {
            res.status = Status::Malformed;
            return res;
        }
        uint16_t w = get16(list + p);
        p += 2;
        uint8_t pri = uint8_t(w) & mask, code = uint8_t(w >> 8);
        if (w == 0) pri = 0;
        // A unary operator applies to what follows it: its left operand is only the dummy 0,
        // so nothing before it is reduced, and every chain applies right to left: --5 is 5,
        // >>$123456 the high byte of the high byte and >-$123456 the high byte of the negation.
        bool unary = code == OP_HIGH || code == OP_LOW || code == OP_NEG || code == OP_NOT;
        while (!unary && pri <= stack[top].pri) {
            if (top == 0) {
                if (w != 0) break;  // an operator of priority 0 (only in a damaged list)
                res.value = stack[0].value;
                res.end = p;
                return res;
            }
            uint32_t out = 0;
            Status s = apply_op(stack[top].code, stack[top - 1].value, stack[top].value, out, div_zero_is_error);
            if (s != Status::Ok) {
                res.status = s;
                res.value = out;
                return res;
            }
            stack[top - 1].value = out;
            --top;
        }
        if (w == 0 || top >= 256) {
            res.status = Status::Malformed;
            return res;
        }
        if (!operand(uint8_t(w), v)) return res;
        stack[++top] = {v, pri, code};
    }
}

}  // namespace tok
