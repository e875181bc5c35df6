// The source listing: one console line per listed source line, with its program counter and
// bytes, and the LIST directive.
#include <cstdio>

#include "asm.h"

namespace {

// The most bytes one listing line shows; a longer statement shows its first ones.
constexpr uint32_t LIST_BYTES = 8;

uint8_t up(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

bool is_line_end(uint8_t c) { return c == '\r' || c == '\n' || c == 26 || c == 0; }

}  // namespace

// Lists the source line that holds `pos`, with the program counter and bytes of its statement.
void list_line(Assembler& a, const uint8_t* pos) {
    bool forced = a.DONEERR;
    a.DONEERR = false;
    if (!forced && a.NUMMACS > 0 && !a.LISTMACS) return;
    const uint8_t* start = pos;
    const uint8_t* text = a.levels[a.SOURCELEV].text;
    while (start > text && start[-1] != '\n') --start;
    NEEDCR(a);
    uint32_t nbytes = write_position(a) - a.LASTPCADDR;
    uint32_t pc = (a.PCADDR - nbytes) & 0xFFFFFF;
    char head[16];
    std::snprintf(head, sizeof head, "\t%08X%s\t", unsigned(pc), a.NUMMACS > 0 ? " +" : "");
    a.host.console(head);
    uint32_t n;
    const uint8_t* bytes = statement_bytes(a, n);
    if (n > LIST_BYTES) n = LIST_BYTES;
    char hex[2 * LIST_BYTES + 1];
    for (uint32_t i = 0; i < n; ++i) BIN2HEXB(bytes[i], hex + 2 * i);
    hex[2 * n] = '\t';
    a.host.console(hex, 2 * n + 1);
    const uint8_t* e = start;
    while (!is_line_end(*e)) ++e;
    a.host.console(start, size_t(e - start));
    a.host.console("\r\n", 2);
}

// LIST: items separated by blanks, up to the end of the line or a comment.
void P_LIST(Assembler& a) {
    skip_blanks(a);
    for (;;) {
        uint8_t* p = a.P;
        uint8_t c1 = up(p[0]), c2 = up(p[1]);
        if (is_line_end(p[0]) || p[0] == ';') return;
        if (c1 == 'O' && c2 == 'N') {
            a.ASSEMFLAGS |= 4;
            p += 2;
        } else if (c1 == 'O' && c2 == 'F' && !is_line_end(p[2])) {
            a.ASSEMFLAGS &= uint8_t(~4);
            a.LISTMACS = false;
            p += 3;
        } else if (c1 == 'M' && c2 == 'A') {
            // MACROS: M, A, C, R and two more characters.
            if (up(p[2]) != 'C' || up(p[3]) != 'R' || is_line_end(p[4]) || is_line_end(p[5]))
                ERROR_ROUT(a, Msg::UnknownOption);
            a.LISTMACS = true;
            p += 6;
        } else if (c1 == 'T' && (p[1] == '+' || p[1] == '-')) {
            a.TRACEON = p[1] == '+';
            p += 2;
        } else {
            ERROR_ROUT(a, Msg::BadParameter);
        }
        a.P = p;
        skip_blanks(a);
        if (a.P == p && !is_line_end(*p) && *p != ';') ERROR_ROUT(a, Msg::BadParameter);
    }
}
