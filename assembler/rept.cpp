// Repeat blocks: REPT ... ENDR re-reads the body in place in the current source text, IRP and
// IRS give each repetition its own value.
#include "asm.h"

namespace {

constexpr bool is_line_end(uint8_t c) { return c == '\r' || c == '\n' || c == 26 || c == 0; }

// The characters of an IRP list's item: all but the comma after it, a separator and a line end.
// A table, as the items before the current one are passed at every repetition.
constexpr std::array<bool, 256> make_irp_item_char() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = c != ',' && !SEPARATOR[c] && !is_line_end(uint8_t(c));
    return t;
}
constexpr std::array<bool, 256> IRP_ITEM_CHAR = make_irp_item_char();

// The symbol of an IRP line when it is what it is from the line's second repetition on: a
// redefinable global symbol in the cache of short names, whose record ADDSYMBOL would only take
// (what it does for it is done here, with the name in a register, and p moves past it).  0 for
// any other name, which goes through ADDSYMBOL.
uint32_t known_irp_symbol(Assembler& a, const uint8_t*& p) {
    if (*p == '.') return 0;
    uint64_t head;
    size_t n = read_head(p, head);
    if (n == 8) return 0;
    const ShortName& slot = a.short_names[name_head_hash(head) & (SHORT_NAMES - 1)];
    if (slot.head != head || !(a.syms[slot.rec].flags & SF_SET)) return 0;
    a.OLDPARENTPTR = a.PARENTPTR;
    a.OLDLOCSYMTX = a.LOCSYMTXPTR;
    a.LASTSYMPTR = slot.rec;
    a.stmt_has_label = true;
    a.label_was_global = false;
    p += n;
    return slot.rec;
}

// The repetition number of the innermost block (0 for the first), or "Not in REPT loop".
uint32_t repetition(Assembler& a) {
    if (a.NUMREPTS == 0) ERROR_ROUT(a, Msg::NotInRept);
    const ReptEntry& e = a.RPTSTACK[a.NUMREPTS - 1];
    return (e.initial - e.remaining) & 0xFFFF;
}

// Brings the chunk that holds the REPT line back into a file level's buffer.
void reload_chunk(Assembler& a, Level& lv, const ReptEntry& e) {
    lv.read_offset = e.chunk;
    lv.kind = LV_MORE;
    bool ok = READMORESOURCE(a, lv) && lv.chunk_offset == e.chunk && !std::memchr(lv.text, 26, e.pos) &&
              (lv.text[e.pos] == '\r' || lv.text[e.pos] == '\n');
    if (ok) return;
    // The file changed under the assembly: the block is given up.
    a.NUMREPTS--;
    a.P = lv.text;
    ERROR_ROUT(a, Msg::ReptReload);
}

}  // namespace

void count_reread(Assembler& a, uint64_t n) {
    a.reread += n + REREAD_STEP;
    if (a.reread > REREAD_MAX) fatal(a, Msg::TooMuchRereading);
}

void P_REPT(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    int32_t n = int32_t(must_evaluate(a, p));
    if (n <= 0) ERROR_ROUT(a, Msg::BadReptCount);
    uint8_t* q = const_cast<uint8_t*>(p);
    while (!is_line_end(*q)) ++q;
    a.P = q;
    if (a.NUMREPTS >= MAX_REPTS) ERROR_ROUT(a, Msg::TooManyRepts);
    ReptEntry& e = a.RPTSTACK[a.NUMREPTS++];
    e.pos = uint32_t(q - a.levels[a.SOURCELEV].text);
    e.remaining = e.initial = uint32_t(n - 1);
    e.first_line = a.LINE + 1;
    e.chunk = a.levels[a.SOURCELEV].chunk_offset;
}

namespace {

// The block goes round again from its first line, from a file's chunk brought back where need be.
[[gnu::noinline]] void restart_reloaded(Assembler& a, Level& lv, const ReptEntry& e) {
    reload_chunk(a, lv, e);
    a.P = lv.text + e.pos;
    a.LINE = e.first_line - 1;
}

[[gnu::always_inline]] inline void restart_block(Assembler& a, const ReptEntry& e) {
    a.TOTALLINES += a.LINE - (e.first_line - 1);
    Level& lv = a.levels[a.SOURCELEV];
    uint32_t here = uint32_t(a.P - lv.text);
    count_reread(a, here > e.pos ? uint64_t(here - e.pos) : uint64_t(a.LINE - (e.first_line - 1)) * REREAD_STEP);
    if (is_file_level(lv.kind) && lv.chunk && lv.chunk_offset != e.chunk) return restart_reloaded(a, lv, e);
    a.P = lv.text + e.pos;
    a.LINE = e.first_line - 1;
}

// The reading position leaves this line: it is listed and its pending report made now.
[[gnu::noinline]] void restart_listed(Assembler& a, const ReptEntry& e) {
    if (a.ASSEMFLAGS & 4) {
        list_line(a, a.P);
        a.line_listed = true;
    }
    if (a.ASSEMFLAGS & 1) report_error(a, Msg::DefinedTwice, a.P);
    restart_block(a, e);
}

}  // namespace

// The common ENDR, neither listed nor with a report pending, makes no call that returns but the
// last one.
void P_ENDR(Assembler& a) {
    if (a.NUMREPTS == 0) ERROR_ROUT(a, Msg::TooManyEndrs);
    int32_t saved = a.SOURCELEV > 0 ? a.levels[a.SOURCELEV - 1].saved_repts : 0;
    if (saved >= a.NUMREPTS) ERROR_ROUT(a, Msg::ReptsLocal);
    ReptEntry& e = a.RPTSTACK[a.NUMREPTS - 1];
    if (e.remaining == 0) {
        a.NUMREPTS--;
        return;
    }
    e.remaining--;
    if (a.ASSEMFLAGS & 5) return restart_listed(a, e);
    restart_block(a, e);
}

void P_IRP(Assembler& a) {
    uint32_t k = repetition(a);
    skip_blanks(a);
    const uint8_t* p = a.P;
    uint32_t r = known_irp_symbol(a, p);
    if (!r) {
        uint8_t dup = uint8_t(a.ASSEMFLAGS & 1);  // a duplicate label of the line itself
        a.ASSEMFLAGS &= uint8_t(~1);
        r = ADDSYMBOL(a, p);
        bool twice = a.ASSEMFLAGS & 1;
        a.ASSEMFLAGS |= dup;
        a.P = const_cast<uint8_t*>(p);
        if (twice) return;  // "Symbol defined twice" at the line end, nothing else
        restore_parent(a);  // a redefinable symbol is no parent of local labels
        a.syms[r].flags |= SF_SET;
    }
    a.P = const_cast<uint8_t*>(p);
    if (!is_line_end(*p)) ++p;  // the comma
    for (uint32_t i = 0; i < k; ++i) {
        while (IRP_ITEM_CHAR[*p]) ++p;
        if (*p != ',') ERROR_ROUT(a, Msg::NotEnoughIrps);
        ++p;
    }
    a.P = const_cast<uint8_t*>(p);
    uint32_t v = must_evaluate(a, p);
    a.P = const_cast<uint8_t*>(p);
    a.syms[r].value = v;
}

void P_IRS(Assembler& a) {
    uint32_t k = repetition(a);
    skip_blanks(a);
    const uint8_t* p = a.P;
    size_t var = find_string(a, p);
    if (!is_line_end(*p)) ++p;  // the comma
    const uint8_t* first = p;
    // Skip k items, starting again at the first when the list ends; once its length is known
    // the count is taken modulo it.
    uint32_t passed = 0;
    bool wrapped = false;
    while (k) {
        if (*p != '\'' && *p != '"') {
            a.P = const_cast<uint8_t*>(p);
            ERROR_ROUT(a, Msg::QuoteBuddy);
        }
        uint8_t quote = *p++;
        while (*p != quote && !is_line_end(*p)) ++p;
        bool ended = *p != quote;
        if (!ended) {
            ++p;
            if (*p != '\n' && *p != 26 && *p != 0) ++p;  // the character after the closing quote
            ended = *p == '\n' || is_separator(*p) || is_line_end(*p);
        }
        --k;
        ++passed;
        if (ended) {
            p = first;
            if (!wrapped) {
                wrapped = true;
                k %= passed;
            }
        }
    }
    a.P = const_cast<uint8_t*>(p);
    if (*p != '\'' && *p != '"') ERROR_ROUT(a, Msg::QuoteBuddy);
    uint8_t quote = *p++;
    const uint8_t* s = p;
    while (*p != quote && !is_line_end(*p)) ++p;
    if (var == SIZE_MAX) ERROR_ROUT(a, Msg::InvalidString);
    store_string(a, var, reinterpret_cast<const char*>(s), size_t(p - s));
    if (*p == quote) ++p;
    a.P = const_cast<uint8_t*>(p);
}
