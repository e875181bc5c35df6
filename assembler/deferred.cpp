// Deferred expressions: records for names not yet defined (resolved after the pass by EVAL_FRS)
// and external references (left to the linker).
#include "asm.h"
#include "tokens.h"

using namespace tok;

void defer(Assembler& a, uint8_t kind, ObjPos at, uint32_t pc) {
    // The token list stays where the expression reader wrote it.
    const uint8_t* tokens = a.frp;
    uint32_t len = uint32_t(a.tok_len);
    a.frp += len;
    if (a.EXPRESSFLAGS & 0x40) {
        a.EXPRESSFLAGS = 0x40;
        a.exts.push_back({tokens, len, GETLINE(a), obj_rompos(a, at), kind});
        return;
    }
    a.frs.push_back({tokens, len, kind, at, GETLINE(a), pc, current_file_name(a)});
}

// Reports a diagnostic about a record after the pass: the record's file and line are the
// position, also in the header of a fatal error raised while the report is formatted.
void report_deferred(Assembler& a, const FrRecord& r, Msg m) {
    struct Position {
        Assembler& a;
        const char* last_file;
        ~Position() {
            a.deferred_pos = false;
            a.LASTFILENAME = last_file;
        }
    } restore{a, a.LASTFILENAME};
    a.deferred_pos = true;
    a.deferred_line = r.line;
    a.deferred_file = r.file;
    a.LASTFILENAME = r.file;
    print_diagnostic(a, m);
}

namespace {

bool resolve_symbol(void* ctx, uint32_t ref, uint32_t& value) {
    Assembler& a = *static_cast<Assembler*>(ctx);
    const Symbol& s = a.syms[ref];
    if (s.flags & (SF_UNDEF | SF_MACRO)) return false;
    value = s.value;
    return true;
}

bool byte_fits(uint32_t v) {
    uint32_t hi = v >> 16;
    return (hi == 0 && (v & 0xFF00) == 0) || (hi == 0xFFFF && (v & 0xFF80) == 0xFF80);
}

bool word_fits(uint32_t v) {
    uint32_t hi = v >> 16;
    return hi == 0 || (hi == 0xFFFF && (v & 0x8000));
}

// Checks a value against its patch kind and stores it into the field.
void patch(Assembler& a, const FrRecord& r, uint32_t v) {
    auto byte = [&](uint32_t k) { return obj_byte(a, r.at, k); };
    switch (r.kind) {
    case FR_DOBYTE:
    case FR_DODBYTE:
        if (!byte_fits(v) || (r.signed_byte && (v >> 16) == 0 && v > 127))
            return report_deferred(a, r, Msg::BadByteSize);
        *byte(r.kind == FR_DOBYTE ? 1 : 0) = uint8_t(v);
        return;
    case FR_DOWORD:
    case FR_DODWORD: {
        uint32_t k = r.kind == FR_DOWORD ? 1 : 0;
        *byte(k) = uint8_t(v);
        *byte(k + 1) = uint8_t(v >> 8);
        if (!word_fits(v)) report_deferred(a, r, Msg::BadWordSize);
        return;
    }
    case FR_DOLONG:
        *byte(1) = uint8_t(v);
        *byte(2) = uint8_t(v >> 8);
        *byte(3) = uint8_t(v >> 16);
        return;
    case FR_DOJMWORD:
        if (((v >> 16) & 0xFF) != ((r.pc >> 16) & 0xFF)) return report_deferred(a, r, Msg::DifferentBank);
        *byte(1) = uint8_t(v);
        *byte(2) = uint8_t(v >> 8);
        return;
    case FR_DOBRANCH: {
        int16_t d = int16_t(uint16_t(v) - uint16_t(r.pc) - 2);
        if ((v >> 16) != (r.pc >> 16) || d < -128 || d > 127) return report_deferred(a, r, Msg::JumpTooBig);
        *byte(1) = uint8_t(d);
        return;
    }
    case FR_DOLBRANCH: {
        // A long branch wraps within its bank: a target in another bank cannot be reached.
        uint32_t d = v - r.pc - 3;
        if (((d >> 16) != 0 && (d >> 16) != 0xFFFF) || ((v ^ r.pc) & 0xFF0000))
            return report_deferred(a, r, Msg::JumpTooBig);
        *byte(1) = uint8_t(d);
        *byte(2) = uint8_t(d >> 8);
        return;
    }
    case FR_DONIBBLE:
        // 0 in the opcode of AND, BIC, OR or XOR (0x70, 0xC0) would make it another instruction.
        if (v > 15 || (v == 0 && (*byte(1) == 0x70 || *byte(1) == 0xC0)))
            return report_deferred(a, r, Msg::BadKestoValue);
        *byte(1) = uint8_t(*byte(1) | v);
        return;
    case FR_DOLMS:
        if ((v & 0xFFFF) > 511) return report_deferred(a, r, Msg::BadByteSize);
        // The short form holds the address halved: an odd one cannot be expressed.
        if (v & 1) return report_deferred(a, r, Msg::OddBoundary);
        *byte(1) = uint8_t((v & 0xFFFF) >> 1);
        return;
    case FR_DOJMIDXWORD:
        *byte(1) = uint8_t(v);
        *byte(2) = uint8_t(v >> 8);
        return;
    default: return;
    }
}

// The value of a record's token list.  Most lists are one operand, a name not yet defined: that
// one is taken here as the evaluator takes it, without the evaluator's frame.
EvalResult record_value(Assembler& a, const FrRecord& r) {
    if (r.tok_len < 8 || get16(r.tokens + 6) != 0) return evaluate(r.tokens, r.tok_len, true, false, resolve_symbol, &a);
    EvalResult res;
    uint32_t v = get32(r.tokens + 2);
    if ((r.tokens[0] & REF_BIT) && !resolve_symbol(&a, v, v)) {
        res.status = Status::Unresolved;
        res.failed_ref = get32(r.tokens + 2);
        return res;
    }
    res.value = v;
    res.end = 8;
    return res;
}

}  // namespace

void EVAL_FRS(Assembler& a) {
    a.PFTODISK = false;
    a.PFOUTPUT = false;
    for (const FrRecord& r : a.frs) {
        EvalResult res = record_value(a, r);
        switch (res.status) {
        case Status::Ok: patch(a, r, res.value); break;
        case Status::Unresolved:
            a.missing_symbol = a.syms[res.failed_ref].name;
            report_deferred(a, r, Msg::CantFindSymbol);
            a.missing_symbol = nullptr;
            break;
        case Status::ShiftTooLarge: report_deferred(a, r, Msg::ShiftTooLarge); break;
        case Status::ModRange: report_deferred(a, r, Msg::ModRange); break;
        default: report_deferred(a, r, Msg::IllegalOperator); break;
        }
    }
}
