// Coverage-guided fuzzing of the expression reader and the token-list evaluator, without the
// rest of the assembler.  An input is an expression text, optionally followed by a NUL byte and
// a raw token list.  The text is read with CONVEXPRESS against a few known symbols (defined,
// redefinable, external, a local label, a string variable); a value computed at once must equal
// the evaluation of the token list the reader produced, and every reference of a deferred list
// must be one the evaluator can resolve.  The raw token list goes to the evaluator both ways (with
// references, as the linker reads them, and without).  The same text is also read by the full
// reader alone, without the short paths for the common shapes, in an assembler of its own: both
// must give the same value, end, flags, token list, records and first error.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "asm.h"
#include "fuzz_support.h"
#include "quiet_host.h"
#include "tokens.h"

namespace {

using fuzz::QuietHost;

// Resolves a reference of a deferred list: its operand is a symbol record's index.
bool resolve_symbol(void* ctx, uint32_t ref, uint32_t& value) {
    const Assembler& a = *static_cast<const Assembler*>(ctx);
    if (ref == 0 || ref >= a.syms.size()) return false;
    value = a.syms[ref].value ^ 0x5A5A;  // whatever it is once known
    return true;
}

// Resolves a reference of a linker record: the low 16 bits index a table of four names.
bool resolve_index(void*, uint32_t ref, uint32_t& value) {
    uint16_t i = uint16_t(ref);
    if (i >= 4) return false;
    value = 0x10000u * i + 3;
    return true;
}

void define_symbols(Assembler& a) {
    define_predefined(a, "ONE", 1, SF_SYMBOL);
    define_predefined(a, "BIG", 0x80000000u, SF_SYMBOL);
    define_predefined(a, "REDEF", 0xFFFF, SF_SYMBOL | SF_SET);
    define_predefined(a, "FAR", 0, SF_SYMBOL | SF_EXTERN);
    define_predefined(a, "LATER", 0, SF_SYMBOL | SF_UNDEF);
    define_predefined(a, "PARENT", 0x8000, SF_SYMBOL);
    a.PARENTPTR = a.LASTSYMPTR;
    declare_string(a, "TEXT", 16, "hello");
    a.PCADDR = a.star_pc = 0x808000;
}

// What one reading of the text left behind.
struct Reading {
    bool abandoned = false, stopped = false;
    uint32_t value = 0;
    ptrdiff_t end = -1;
    uint8_t flags = 0;
    std::vector<uint8_t> list;
    size_t records = 0;
    uint32_t errors = 0;
    std::string console;
};

// Reads the line with the full reader alone, in an assembler of its own.
Reading read_full(const std::vector<uint8_t>& line) {
    QuietHost host;
    Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    auto a = std::make_unique<Assembler>(host, v);
    define_symbols(*a);
    a->in_statement = true;
    Reading r;
    try {
        ExprValue e = read_expr_full(*a, line.data());
        r.value = e.value;
        r.end = e.end - line.data();
        r.flags = a->EXPRESSFLAGS;
        r.list.assign(a->frp, a->frp + a->tok_len);
    } catch (const StatementAbandoned&) {
        r.abandoned = true;
    } catch (const AssemblyStopped&) {
        r.stopped = true;
    }
    host.flush();
    r.records = a->syms.size();
    r.errors = a->ERRORS;
    r.console = host.text;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t text_len = nul ? size_t(nul - data) : size;
    // The reader sees a source line: the text, a line end and the end-of-level mark.
    std::vector<uint8_t> line(data, data + text_len);
    line.insert(line.end(), {'\r', '\n', 26, 0});

    QuietHost host;
    Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
    auto a = std::make_unique<Assembler>(host, v);
    define_symbols(*a);
    a->in_statement = true;
    const uint8_t* p = line.data();
    Reading got;
    try {
        uint32_t value = CONVEXPRESS(*a, p);
        if (p < line.data() || p > line.data() + text_len + 2) __builtin_trap();
        const uint8_t* list = a->frp;
        size_t len = a->tok_len;
        got.value = value;
        got.end = p - line.data();
        got.flags = a->EXPRESSFLAGS;
        got.list.assign(list, list + len);
        // A known value of the short paths comes without a token list (they leave the length as
        // it was, 0 in a new assembler); a deferred value always has one.
        if (len == 0 && (a->EXPRESSFLAGS & 0xC0)) __builtin_trap();
        if (len != 0 && (len < 8 || tok::list_length(list, len) != len)) __builtin_trap();
        if (len == 0) {
        } else if (a->EXPRESSFLAGS & 0xC0) {
            // Every reference is a known record; more pending operators than the evaluator holds
            // are refused as malformed, as they are when the value is known at once.
            tok::EvalResult r = tok::evaluate(list, len, true, false, resolve_symbol, a.get());
            if (r.status == tok::Status::Unresolved) __builtin_trap();
        } else {
            tok::EvalResult r = tok::evaluate(list, len, false, true, nullptr, nullptr);
            if (r.status != tok::Status::Ok || r.value != value) __builtin_trap();
        }
    } catch (const StatementAbandoned&) {
        got.abandoned = true;
    } catch (const AssemblyStopped&) {
        got.stopped = true;
    }
    host.flush();
    got.records = a->syms.size();
    got.errors = a->ERRORS;
    got.console = host.text;

    // The short paths read exactly what the full reader reads.  A known value may come without
    // a token list from them; a deferred one has the same list either way.
    Reading full = read_full(line);
    if (got.abandoned != full.abandoned || got.stopped != full.stopped || got.errors != full.errors ||
        got.console != full.console || got.records != full.records)
        __builtin_trap();
    if (!got.abandoned && !got.stopped) {
        if (got.end != full.end || got.flags != full.flags) __builtin_trap();
        if (got.flags & 0xC0) {
            if (got.list != full.list) __builtin_trap();
        } else if (got.value != full.value) {
            __builtin_trap();
        }
    }

    if (nul) {
        const uint8_t* raw = nul + 1;
        size_t raw_len = size - text_len - 1;
        std::vector<uint8_t> copy(raw, raw + raw_len);  // exactly the bytes given, for ASan
        size_t n = tok::list_length(copy.data(), copy.size());
        if (n > copy.size()) __builtin_trap();
        tok::EvalResult r = tok::evaluate(copy.data(), copy.size(), true, false, resolve_index, nullptr);
        if (r.status == tok::Status::Ok && r.end != n) __builtin_trap();
        tok::evaluate(copy.data(), copy.size(), false, true, nullptr, nullptr);
    }
    return 0;
}
