// Diagnostics: statement errors and warnings, fatal errors, SUPPRESS and RELEASE, FAIL, ERROR+.
#include <cstdio>

#include "asm.h"

void NEEDCR(Assembler& a) {
    if (a.NEEDLF) {
        a.host.console("\r\n", 2);
        a.NEEDLF = false;
    }
}

// Prints a diagnostic through the error format.  Used during the pass and after it.
void print_diagnostic(Assembler& a, Msg m) {
    const MessageInfo& info = message(m);
    if (a.DOINGERR) fatal(a, Msg::ErrorInDeferror);
    NEEDCR(a);
    bool warning = info.kind == MsgKind::Warning;
    if (warning) a.WARNINGS++;
    else a.ERRORS++;
    if (a.ERRORSUP || (warning && a.WARNSUP)) return;
    // The report goes to the console and is really printed, whatever RUN or FOPEN had set.
    bool todisk = a.PFTODISK, fmtonly = a.PFOUTPUT;
    uint8_t* dest = a.PRINTFDEST;
    size_t cap = a.pf_cap;
    a.PFTODISK = false;
    a.PFOUTPUT = false;
    a.PRINTFDEST = a.PRINTBUFFER;
    a.pf_cap = PF_BUF;
    a.err_kind_text = warning ? "Warning" : "Error";
    a.err_text = info.text;
    a.DOINGERR = true;
    try {
        P_PRINTF2(a, a.DEFAULTERR);
    } catch (...) {
        a.DOINGERR = false;
        throw;
    }
    a.DOINGERR = false;
    a.DONEERR = true;
    a.PFTODISK = todisk;
    a.PFOUTPUT = fmtonly;
    a.PRINTFDEST = dest;
    a.pf_cap = cap;
}

void report_error(Assembler& a, Msg m, const uint8_t* pos) {
    a.ASSEMFLAGS &= uint8_t(~1);
    // A diagnostic raised by the error format itself cannot be reported through it.
    if (a.DOINGERR) fatal(a, Msg::ErrorInDeferror);
    if (++a.diagnostics > DIAGNOSTICS_MAX) fatal(a, Msg::TooManyDiagnostics);
    // One report per file line: every line of a macro expansion counts as its invoking line.
    uint32_t line = GETLINE(a), serial = file_level_serial(a);
    if (line != a.ERRLINE.line || serial != a.ERRLINE.serial) {
        a.ERRLINE = {line, serial};
        print_diagnostic(a, m);
    }
    if (a.ERRORS >= a.MAXERRORS) fatal(a, Msg::TooManyErrors);
    if (a.ASSEMFLAGS & 2) {
        a.ASSEMFLAGS &= uint8_t(~2);
        list_line(a, pos);
    }
}

[[noreturn]] void ERROR_ROUT(Assembler& a, Msg m) {
    if (a.cli_phase) {
        a.ASSEMFLAGS &= uint8_t(~1);
        a.host.console("Error in command line: ");
        a.host.console(message(m).text);
        a.host.console(".\r\n");
        a.ERRORS++;
        throw StatementAbandoned{};
    }
    report_error(a, m, a.P);
    throw StatementAbandoned{};
}

void FATALERR_ROUT(Assembler& a, Msg m, const char* extra) {
    std::string out = "\r\n  -  Drastic Error : ";
    out += a.LASTFILENAME;
    out += '(';
    position_text(a, out);
    out += ")\r\n  -  ";
    out += message(m).text;
    if (extra) out += extra;
    a.host.console(out.data(), out.size());
    a.ERRORS++;
}

[[noreturn]] void fatal(Assembler& a, Msg m, const char* extra) {
    FATALERR_ROUT(a, m, extra);
    STOPASSEM(a);
}

void P_FAIL(Assembler& a) {
    list_line(a, a.P);
    fatal(a, Msg::UserFail);
}

void P_ER(Assembler& a) { a.ERRORS++; }

namespace {

// Matches the item word at the reading position against `word` (letters, either case).
bool item_is(const uint8_t* p, const char* word) {
    for (; *word; ++word, ++p) {
        uint8_t c = *p;
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 32);
        if (c != uint8_t(*word)) return false;
    }
    return true;
}

void suppress_release(Assembler& a, bool on) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    if (item_is(p, "PRTF")) a.PRTFLAG = !on;
    else if (item_is(p, "ANSI")) a.ANSIFLAG = !on;
    else if (item_is(p, "EXPR")) a.EXPRSUR = on;
    else if (item_is(p, "WARNINGS")) a.WARNSUP = on;
    else if (item_is(p, "ERRORS")) a.ERRORSUP = on;
    else ERROR_ROUT(a, Msg::BadParameter);
}

}  // namespace

void P_SUPPRESS(Assembler& a) { suppress_release(a, true); }
void P_RELEASE(Assembler& a) { suppress_release(a, false); }
