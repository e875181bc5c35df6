// The assembler run: start-up definitions, the command line, the phases, the end message.
#include <cstdio>

#include "asm.h"

// Turns the argument list into options, runs the phases over one shared Assembler and yields the
// exit status. run_torvax creates that object and run_assembly defines the start-up names, has
// PARSECLI fill a.opt, then assembles, resolves deferred expressions, links and writes the symbol
// outputs. Two exceptions steer the flow: StatementAbandoned gives up one statement or the command
// line, while AssemblyStopped skips the remaining phases. DO_END follows in both the finished and
// the stopped case, and the status is taken from ERRORS after it.
Assembler::Assembler(Host& h, const Variant& v) : host(h), variant(v) {
    syms.reserve(4096);
    syms.push_back(Symbol{});  // index 0 is "no record"
    strings.reserve(4096);
    PRINTFDEST = PRINTBUFFER;
    levels[0].kind = LV_FILE;
    levels[0].file_name = "Internal Source";
    init_image(*this);
}

namespace {

// Starts at Wednesday because date_text counts days from 1 January 1992, a Wednesday, and uses the
// count modulo 7 as the index.
const char* const DAYS[7] = {"Wednesday", "Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday"};
const char* const MONTHS[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

void help(Assembler& a) {
    std::string t;
    t += a.variant.title;
    t += "\r\nUsage: ";
    t += a.variant.usage_name;
    t += " [options] sourcefile\r\n"
         " Options are:\r\n"
         "   -d<value>,\"<str>\" - Defines a string.\r\n"
         "   -e<label>(=value) - Equate label with the optional value.\r\n"
         "   -f<name>          - Write file listing to file name.\r\n"
         "   -h                - This text.\r\n"
         "   -i<name>          - Specifies an incdir name.\r\n"
         "   -l                - Turns on listing.\r\n"
         "   -m<value>         - Specifies maximum errors before stopping.\r\n"
         "   -o<name>          - Write object code to file <name>.\r\n"
         "   -p<name>          - Write stdout to file <name>.\r\n"
         "   -r                - Display rom listing on screen.\r\n"
         "   -s<label>(=value) - Set the label with the optional value.\r\n"
         "   -v<filename.KOB>  - Write linkable file <filename.KOB>.\r\n"
         "   -x<name>          - Writes symbol listing to file.\r\n"
         "   -z                - Generate a .MAP debug file.\r\n"
         "\r\n";
    a.host.console(t.data(), t.size());
}

// Assembles one line of text with the STRING directive (the start-up string variables).
void string_line(Assembler& a, const std::string& name, const std::string& text) {
    std::string line = "\t" + name + "[64]=\"" + text + "\"\r\n";
    std::vector<uint8_t> buf(line.begin(), line.end());
    buf.push_back(0);
    uint8_t* saved = a.P;
    // Reading starts past the tab, at the name. P points into buf, so it has to be put back before
    // buf is destroyed on return.
    a.P = buf.data() + 1;
    P_STRING(a);
    a.P = saved;
}

// Each record index is taken from LASTSYMPTR right after its definition, before the next
// definition can replace it.
void ADD_ASSEMVARS(Assembler& a) {
    define_predefined(a, "NARG", 0, SF_SYMBOL);
    a.NARGADDR = a.LASTSYMPTR;
    define_predefined(a, "LONGA", 0, SF_SYMBOL);
    a.LONGAADDR = a.LASTSYMPTR;
    define_predefined(a, "LONGI", 0, SF_SYMBOL);
    a.LONGIADDR = a.LASTSYMPTR;
    int y, m, d;
    a.host.get_date(y, m, d);
    string_line(a, "DATE_STR", date_text(y, m, d));
}

// Help: the help text was asked for (-h); Usage: the command line was wrong, so the help text
// is shown and the run fails.
enum class CliEnd { Go, Help, Usage, Stop };

// A command-line error with its own wording instead of a Msg. PARSECLI prints and counts it,
// whereas a StatementAbandoned arriving there has already been reported by ERROR_ROUT.
struct CliError {
    std::string text;
};

// Reads a label with an optional "=expression" and defines it (-e, -s).
void cli_define(Assembler& a, const uint8_t*& p, bool set) {
    if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '_' || *p == '.'))
        throw CliError{"Illegal character in symbol"};
    uint8_t dup_before = a.ASSEMFLAGS & 1;
    // Bit 0 is how a duplicate found by ADDSYMBOL shows up here; it is cleared first so that a set
    // bit can only come from this call.
    a.ASSEMFLAGS &= uint8_t(~1);
    uint32_t rec = ADDSYMBOL(a, p);
    if (a.ASSEMFLAGS & 1) {
        a.ASSEMFLAGS = uint8_t((a.ASSEMFLAGS & ~1) | dup_before);
        throw CliError{"Symbol defined twice"};
    }
    if (*p == '=') {
        ++p;
        // An unknown name in the expression must not leave a placeholder symbol behind.
        a.NOFRBLK = true;
        uint32_t v = CONVEXPRESS(a, p);
        a.NOFRBLK = false;
        // Bit 7 marks an undefined name and bit 6 an external one. Either way there is no value
        // yet, and an option cannot be deferred.
        if (a.EXPRESSFLAGS & 0xC0) throw CliError{"Expression must evaluate"};
        a.syms[rec].value = v;
        if (set) a.syms[rec].flags = SF_SYMBOL | SF_SET;
    } else {
        a.syms[rec].value = 0;
    }
}

// Consumes the whole name even when it is longer than max, leaving p on the terminator. The result
// only tells whether the length fits, so the caller must test it before using the name.
bool take_name(const uint8_t*& p, std::string& out, size_t max) {
    out.clear();
    while (!is_fname_term(*p)) out += char(*p++);
    return out.size() <= max;
}

// Scans the joined arguments as one text and applies each option as it is met, so those before an
// error have already taken effect. An option without a value ends at its letter: "-l-z" works like
// "-l -z".
CliEnd PARSECLI(Assembler& a, const std::string& tail) {
    std::vector<uint8_t> buf(tail.begin(), tail.end());
    buf.push_back('\r');
    buf.push_back(0);
    const uint8_t* p = buf.data();
    bool have_source = false;
    std::string name;
    auto too_long = [&]() {
        a.host.console(" File name too long in command line.\r\n");
        a.ERRORS++;
        return CliEnd::Stop;
    };
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        if (*p == 0 || *p == '\r') break;
        if (*p != '-') {
            if (!take_name(p, name, 62)) return too_long();
            a.opt.source_name = name;
            have_source = true;
            a.INCDIRNAME[0] = 0;
            continue;
        }
        ++p;
        uint8_t letter = *p;
        if (letter >= 'a' && letter <= 'z') letter = uint8_t(letter - 32);
        if (letter == 0 || letter == '\r') return CliEnd::Usage;
        ++p;
        switch (letter) {
        case 'D':
        case 'L':
        case 'Z':
            if (letter == 'L') a.opt.listing = true;
            if (letter == 'Z') a.opt.map = true;
            break;
        case 'E':
        case 'S':
        case 'M':
            try {
                if (letter == 'M') {
                    a.NOFRBLK = true;
                    uint32_t v = CONVEXPRESS(a, p);
                    a.NOFRBLK = false;
                    if (a.EXPRESSFLAGS & 0xC0) throw CliError{"Expression must evaluate"};
                    // Only the low 16 bits count: 65546 gives 10. report_error ends the run once
                    // ERRORS reaches this number.
                    a.MAXERRORS = v & 0xFFFF;
                } else {
                    cli_define(a, p, letter == 'S');
                }
            } catch (const CliError& e) {
                // Same wording as ERROR_ROUT uses while cli_phase is set, so both kinds of error
                // look alike and each counts once.
                a.host.console("Error in command line: ");
                a.host.console(e.text.c_str());
                a.host.console(".\r\n");
                a.ERRORS++;
                return CliEnd::Stop;
            } catch (const StatementAbandoned&) {
                return CliEnd::Stop;  // already reported
            }
            // Parsing resumes with the first character the label or expression did not use.
            break;
        case 'I':
            // One byte less than the array, for the terminating zero that the copy below includes.
            if (!take_name(p, name, INCDIR_SIZE - 1)) return too_long();
            std::memcpy(a.INCDIRNAME, name.c_str(), name.size() + 1);
            break;
        case 'F':
        case 'O':
        case 'P':
        case 'V':
        case 'X': {
            // The name must touch its letter: "-o name" shows the usage text instead of taking the
            // next word.
            if (*p == ' ' || *p == '\t') return CliEnd::Usage;
            if (!take_name(p, name, 63)) return too_long();
            if (letter == 'F' || letter == 'P') {
                // The file listing is written beside its name and takes it at the end.
                pending::File temp;
                int h = letter == 'F' ? a.host.open_temp_file(name.c_str(), temp) : a.host.open_new_file(name.c_str());
                if (h < 0) {
                    a.host.console(" File open error in command line.\r\n");
                    a.ERRORS++;
                    return CliEnd::Stop;
                }
                if (letter == 'F') {
                    // A repeated -f closes the earlier list before its handle is overwritten. This
                    // comes after the new open succeeded; if that fails, the earlier list is
                    // closed by run_assembly.
                    close_file_list(a, false);
                    a.FILELISTHAN = h;
                    a.FILELISTNAME = name;
                    a.filelist_temp = temp;
                    a.filelist_failed = false;
                } else {
                    // Pending console text is flushed before the copy handle changes.
                    a.host.flush();
                    a.host.set_console_copy(h);
                }
            } else if (letter == 'O') {
                // -o, -v and -x only record a name; nothing is opened for them during parsing.
                a.opt.output = true;
                a.opt.output_name = name;
            } else if (letter == 'V') {
                a.opt.link = true;
                a.opt.link_name = name;
            } else {
                a.opt.symlist = true;
                a.opt.sym_name = name;
            }
            break;
        }
        case 'H': return CliEnd::Help;
        default: return CliEnd::Usage;
        }
    }
    return have_source ? CliEnd::Go : CliEnd::Usage;
}

void DO_END(Assembler& a) {
    close_file_list(a, true);
    close_fopen_file(a);
    // After a fatal error source files may still be open, and the temporary MAP file stays
    // behind under its own name.
    for (Level& lv : a.levels) {
        a.host.close_file(lv.handle);
        // Marks the level as holding no open file, so the old handle cannot be closed again.
        lv.handle = -1;
    }
    a.host.close_file(a.MAPFILEHANDLE);
    a.MAPFILEHANDLE = -1;
    // A fatal error can strike while printing is directed to a file or only formatting. Resetting
    // these fields sends the end message to the console through the normal buffer.
    a.PFTODISK = false;
    a.PFOUTPUT = false;
    a.PRINTFDEST = a.PRINTBUFFER;
    a.in_statement = false;
    // run_assembly calls this outside its own try block, so an error in the end message must stop
    // here. It still counts in ERRORS, which is read afterwards.
    try {
        P_PRINTF2(a, a.ENDMESSAGE);
    } catch (const StatementAbandoned&) {
    } catch (const AssemblyStopped&) {
    }
}

}  // namespace

std::string date_text(int year, int month, int day) {
    static constexpr int DAYS_BEFORE[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long days = 0;
    for (int y = 1992; y < year; ++y) days += leap(y) ? 366 : 365;
    // The table holds days before each month in a common year; after February a leap year adds
    // one. For 1 March 1992: 59 + 1 + 1 - 1 = 60, and 60 % 7 = 4 gives Sunday.
    days += DAYS_BEFORE[(month - 1) % 12] + (month > 2 && leap(year) ? 1 : 0) + day - 1;
    const char* suffix = day == 1 ? "st" : day == 2 ? "nd" : day == 3 ? "rd" : "th";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d%s %s %d", DAYS[((days % 7) + 7) % 7], day, suffix,
                  MONTHS[(month - 1) % 12], year);
    return buf;
}

// The throw unwinds from any depth of nested statements to the catch in run_assembly, so code
// after a call to fatal is not reached.
[[noreturn]] void STOPASSEM(Assembler&) { throw AssemblyStopped{}; }

int run_torvax(const std::vector<std::string>& args, Host& host, const Variant& v) {
    auto a = std::make_unique<Assembler>(host, v);
    int status = run_assembly(*a, args);
    // Console output that was lost (a full disk under a redirection or the -p copy) fails
    // the run.
    host.flush();
    // A lost output only turns success into 1; a failing status is passed on as it is.
    return host.output_failed() && status == 0 ? 1 : status;
}

int run_assembly(Assembler& as, const std::vector<std::string>& args) {
    Assembler* a = &as;
    std::string tail;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) tail += ' ';
        tail += args[i];
    }
    // Comes before the options, so that an -e or -s label repeating one of these names meets an
    // existing symbol.
    ADD_ASSEMVARS(*a);
    // While this is set, ERROR_ROUT prints a plain command-line message and skips the report with
    // file and line, as no source is being read.
    a->cli_phase = true;
    CliEnd r = PARSECLI(*a, tail);
    a->cli_phase = false;
    if (r == CliEnd::Help || r == CliEnd::Usage) {
        // Help and usage end the run before DO_END, so a list already opened by -f has to be
        // closed here.
        close_file_list(*a, false);
        help(*a);
        return r == CliEnd::Help ? 0 : 1;
    }
    if (r == CliEnd::Stop) {
        close_file_list(*a, false);
        return a->ERRORS ? 1 : 0;
    }
    // Bit 2 turns listing on; P_ELSEIF, for one, tests it before listing its line.
    if (a->opt.listing) a->ASSEMFLAGS |= 4;
    try {
        OPEN_MAP_FILE(*a);
        string_line(*a, "INITFILE_STR", a->opt.source_name);
        ASSEMBLE(*a);
        // Needs the complete symbol table, since a name may be defined after its use, and patches
        // the object bytes that LINK then works from.
        EVAL_FRS(*a);
        LINK(*a);
        WRITESYMBOLS(*a);
        GEN_MAP_SYMBOLS(*a);
    } catch (const AssemblyStopped&) {
    }
    // Also reached after a fatal error, whose message is already printed and counted, so that
    // files are closed and the end message appears.
    DO_END(*a);
    return a->ERRORS ? 1 : 0;
}
