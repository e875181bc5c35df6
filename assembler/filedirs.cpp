// Directives that reach files and the host: RUN, FOPEN, FCLOSE, DATE, TIME and WRITE.
#include <strings.h>

#include "asm.h"

void P_RUN(Assembler& a) {
    skip_blanks(a);
    // This test has to come first, because the next statement indexes levels with SOURCELEV + 1.
    if (a.SOURCELEV >= MAX_LEVELS) fatal(a, Msg::OutOfLevels);
    // The line is built in the new level's own buffer, so RUN lines may run RUN lines.
    size_t n = format_only(a, a.P, a.levels[a.SOURCELEV + 1].run, RUN_TEXT);
    while (*a.P != '\r' && *a.P != '\n' && *a.P != 26) ++a.P;
    enter_run_level(a, n);
}

void list_file_name(Assembler& a, const char* name) {
    if (a.FILELISTHAN < 0) return;
    // A failed write is only remembered here; close_file_list reports it once, when the list is
    // closed.
    if (!a.host.write_bytes(a.FILELISTHAN, name, std::strlen(name)) || !a.host.write_bytes(a.FILELISTHAN, "\r\n", 2))
        a.filelist_failed = true;
}

void close_file_list(Assembler& a, bool keep) {
    if (a.FILELISTHAN < 0) return;
    a.host.close_file(a.FILELISTHAN);
    // With the handle at -1, a second close or a later list_file_name does nothing.
    a.FILELISTHAN = -1;
    // The list takes its final name only if it is wanted and every write succeeded. An unwanted
    // list is dropped silently, while a failed write or commit is reported.
    if (!keep || a.filelist_failed) a.host.discard_file(a.filelist_temp);
    else if (a.host.commit_file(a.filelist_temp)) return;
    if (keep) report_write_error(a, a.FILELISTNAME.c_str());
}

void report_write_error(Assembler& a, const char* name) {
    NEEDCR(a);
    a.host.console("Error writing file ");
    a.host.console(name);
    a.host.console(".");
    a.NEEDLF = true;
    a.ERRORS++;
}

void close_fopen_file(Assembler& a) {
    if (a.PFHANDLE >= 0) a.host.close_file(a.PFHANDLE);
    a.PFHANDLE = -1;
    a.PFNAME = nullptr;
    a.PFTODISK = false;
}

namespace {

// Both separators count, so "a\b/c.txt" gives "c.txt"; a name ending in a separator gives an empty
// string.
const char* last_component(const char* name) {
    const char* c = name;
    for (const char* s = name; *s; ++s)
        if (*s == '/' || *s == '\\') c = s + 1;
    return c;
}

}  // namespace

void P_FOPEN(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    bool append = *p == '+';
    if (append) {
        ++p;
        const uint8_t* s = p;
        while (!is_fname_term(*p)) ++p;
        std::string operand(reinterpret_cast<const char*>(s), size_t(p - s));
        // Naming the file that is still open resumes output without reopening it. The whole
        // operand is compared with the last component, ignoring case: with "out/LOG.TXT" open,
        // "+log.txt" matches but "+out/log.txt" does not.
        if (a.PFNAME && a.PFHANDLE >= 0 && strcasecmp(operand.c_str(), last_component(a.PFNAME)) == 0) {
            a.PFTODISK = true;
            a.P = const_cast<uint8_t*>(p);
            return;
        }
        p = s;
    }
    close_fopen_file(a);
    const char* name = compose_name(a, p);
    a.P = const_cast<uint8_t*>(p);
    a.PFNAME = name;
    list_file_name(a, name);
    int h = append ? a.host.open_append_file(name) : a.host.open_new_file(name);
    // open_append_file leaves an existing file positioned at its start, so without this seek new
    // output would overwrite the old text.
    if (h >= 0 && append && a.host.seek_end(h) < 0) {
        a.host.close_file(h);
        h = -1;
    }
    if (h < 0) {
        a.PFNAME = nullptr;
        ERROR_ROUT(a, Msg::CantOpenFile);
    }
    a.PFHANDLE = h;
    a.PFTODISK = true;
}

void P_FCLOSE(Assembler& a) {
    skip_blanks(a);
    if (*a.P == '!') {
        ++a.P;
        close_fopen_file(a);
    }
    // Without "!" the file stays open and keeps its name, which lets a later FOPEN with "+"
    // continue it.
    a.PFTODISK = false;
}

namespace {

// DATE and TIME: the operand names a redefinable symbol that takes a value from the clock.
void clock_symbol(Assembler& a, bool date) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    uint8_t dup = a.ASSEMFLAGS & 1;
    // Bit 0 is cleared so that, if set after ADDSYMBOL, it must come from that call; the saved bit
    // is put back afterwards.
    a.ASSEMFLAGS &= uint8_t(~1);
    uint32_t r = ADDSYMBOL(a, p);
    a.P = const_cast<uint8_t*>(p);
    if (a.ASSEMFLAGS & 1) return;  // a permanent symbol: reported at the end of the line
    a.ASSEMFLAGS |= dup;
    uint32_t v;
    if (date) {
        int y, m, d;
        a.host.get_date(y, m, d);
        // 15 March 2024 becomes 0x07E8030F: year in the high word, then month and day bytes.
        v = uint32_t(y) * 65536u + uint32_t(m) * 256u + uint32_t(d);
    } else {
        int h, m, s, hs;
        a.host.get_time(h, m, s, hs);
        // One byte per field, so 13:45:30.25 becomes 0x0D2D1E19 and later times of a day compare
        // higher.
        v = uint32_t(h) * 16777216u + uint32_t(m) * 65536u + uint32_t(s) * 256u + uint32_t(hs);
    }
    Symbol& s = a.syms[r];
    s.value = v;
    s.flags = uint8_t((s.flags | SF_SYMBOL | SF_SET) & ~SF_UNDEF);
    restore_parent(a);
}

}  // namespace

void P_DATE(Assembler& a) { clock_symbol(a, true); }
void P_TIME(Assembler& a) { clock_symbol(a, false); }

void P_WRITE(Assembler& a) { a.OUTPUTBLKFLAG = read_on_off(a) ? BK_WRITE : 0; }
