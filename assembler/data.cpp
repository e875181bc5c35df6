// Data directives: DB, DW and DS.  They advance the program counter item by item, so that "*"
// in an item is that item's own address.
#include "asm.h"
#include "tokens.h"

namespace {

// The items of DB (bytes, strings) and DW (words): a copy for each, so that neither asks per item
// which it is.
template <bool words>
void data_items(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    for (;;) {
        a.star_pc = a.PCADDR;
        if (!words && (*p == '"' || *p == '\'')) {
            uint8_t quote = *p++;
            while (*p != quote) {
                uint8_t c = *p;
                if (c == '\n' || c == 26) {
                    a.P = const_cast<uint8_t*>(p);
                    ERROR_ROUT(a, Msg::MissingSingleQuote);
                }
                emit(a, &c, 1);
                a.PCADDR = advance_pc(a.PCADDR, 1);
                ++p;
                if (c == '\r') {
                    a.P = const_cast<uint8_t*>(p - 1);
                    a.LASTPCADDR = write_position(a);
                    ERROR_ROUT(a, Msg::MissingSingleQuote);
                }
            }
            ++p;
        } else {
            constexpr uint32_t n = words ? 2 : 1;
            obj_reserve(a, n);
            uint32_t v = CONVEXPRESS(a, p);
            if (a.EXPRESSFLAGS & 0xC0) {
                // The room is made: its place, as it was before the expression.
                defer(a, words ? tok::FR_DODWORD : tok::FR_DODBYTE, obj_reserve(a, n), a.PCADDR);
                v = 0;
            }
            // Into the room made above: the low byte, then for a word the high byte.
            emit_op(a, uint8_t(v), n - 1, v >> 8);
            a.PCADDR = advance_pc(a.PCADDR, n);
        }
        a.LASTPCADDR = write_position(a);
        if (*p == ',') {
            ++p;
            continue;
        }
        a.P = const_cast<uint8_t*>(p);
        if (is_separator(*p)) return;
        ERROR_ROUT(a, Msg::BadParameter);
    }
}

}  // namespace

void P_DB(Assembler& a) { data_items<false>(a); }
void P_DW(Assembler& a) { data_items<true>(a); }

// The largest space DS reserves: the whole address space of the cartridge.
constexpr uint32_t DS_MAX = 0x1000000;

void P_DS(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    uint32_t size = must_evaluate(a, p);
    a.P = const_cast<uint8_t*>(p);
    if (size > DS_MAX) ERROR_ROUT(a, Msg::BadValue);
    add_special_block(a, BK_GAP, size, nullptr, 0);
    a.LASTPCADDR = write_position(a);
}
