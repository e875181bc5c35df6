/*
 * Runs a link from the command line to the exit status. run_veldor walks the arguments from left
 * to right; options consumes the ones that start with a dash, and the others are loaded on the
 * spot as objects or list files, so settings such as -E and -W affect what follows them. External
 * references are resolved once the objects are in, then come the displays, the ROM image, the MAP
 * file and the summary. Ordinary errors go through say and L.error, which halts the walk;
 * LinkAborted ends the run at once with its own status.
 */
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "linker.h"

namespace {

constexpr const char* USAGE =
    "\nVELDOR <[opts] obj1 [opts] obj2 [opts] obj3 [opts] obj4....>\n"
    "All object file names are prepended with .KOB if no extension is specified.\n"
    "A filename preceded with @ is a file list.\n"
    "Please note: ZPM has a limit on parameters, so please use the @ option.\n";

constexpr const char* OPTION_LIST[] = {
    "** -A1            - Download to ADS SuperChild1 hardware.",
    "** -A2            - Download to ADS SuperChild2 hardware.",
    "** -B             - Set file input/output buffers (0-31), default = 10K.",
    "** -C             - Duplicate public warnings on.",
    "** -D             - Download to pelbox.",
    "** -E <ext>       - Change default file extension, default = '.KOB'.",
    "** -F[<addr>]     - Set Hubcard port address (in hex), default = 0x290.",
    "** -H <size>      - String hash size, default = 256.",
    "** -I             - Display file information while loading.",
    "** -L <size>      - Display used rom layout (size is in K).",
    "** -M <size>      - Memory size, default = 2 (Megabytes).",
    "** -O <romfile>   - Output a romfile.",
    "** -P[<addr>]     - Set Printer port address (in hex), default = 0x378.",
    "** -R             - Display rom block information.",
    "** -S             - Display all public symbols.",
    "** -T[<type>]     - Set rom type (in hex), default = 0x7D.",
    "** -W [prefix]    - Set prefix (Work directory) for object files.",
    "** -Y             - Use secondary ADS backplane CIC.",
    "** -Z             - Generate a debugger MAP file.",
};

// Largest values the numeric options accept: the filler and stream buffer size (-B, in K) and
// the hash table sizes must fit their 16-bit fields without wrapping.
constexpr long MAX_B = 63;      // 63 K = 64 512 bytes
constexpr long MAX_H = 16383;   // chains
// The largest chain count is 511 * 32 = 16352, which fits MEMHASHSIZE.
constexpr long MAX_M = 511;     // megabytes, 32 chains each
// The largest layout is 65535 * 1024 = 67107840 bytes, which fits the 32-bit romlayout.
constexpr long MAX_L = 65535;   // K

const std::string DASHES(79, '-');

// The value of an option, attached to its letters or as the next argument: the number of
// arguments used, or 0 when there is none.
int option_value(const std::vector<std::string>& args, size_t arg, std::string& value) {
    // -B16 gives 16 and uses one argument; -B followed by 16 uses two. The next argument is taken
    // as it stands, even when it starts with a dash.
    const std::string& a = args[arg];
    if (a.size() > 2) {
        value = a.substr(2);
        return 1;
    }
    if (arg + 1 < args.size()) {
        value = args[arg + 1];
        return 2;
    }
    return 0;
}

// Reads the numeric value of an option, attached or as the next argument; returns the number
// of arguments used, or 0 (after its message) when the value is missing or not 1 to `max`.
int getnum(Linker& L, const std::vector<std::string>& args, size_t arg, char letter, uint32_t& value, long max) {
    std::string text;
    int used = option_value(args, arg, text);
    if (!used) {
        say(L, "Missing size from -%c option.\n", letter);
        L.error = 1;
        return 0;
    }
    // strtoll reports overflow through errno but does not clear it. Base 0 takes decimal, 0x
    // hexadecimal and leading-zero octal, so 010 is 8; text that is no number gives 0 and is
    // refused.
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 0);
    if (v <= 0 || v > max || errno == ERANGE) {
        say(L, "Error: (-%c) Invalid size specified.\n", letter);
        L.error = 1;
        return 0;
    }
    value = uint32_t(v);
    return used;
}

// Reads the hexadecimal value attached to -F, -P or -T; false when it does not fit 16 bits.
bool gethex(const std::string& a, uint32_t& value) {
    errno = 0;
    // Skips the dash and the letter, so -F290 is read as 0x290; a 0x prefix is accepted too.
    unsigned long long v = std::strtoull(a.c_str() + 2, nullptr, 16);
    if (errno == ERANGE || v > 0xFFFF) return false;
    value = uint32_t(v);
    return true;
}

int changebuff(Linker& L, const std::vector<std::string>& args, size_t arg) {
    uint32_t v;
    int n = getnum(L, args, arg, 'B', v, MAX_B);
    // After a failure the result is 1, not 0, because 0 from options means a word that is no
    // option, and run_veldor would then load it as an object.
    if (!n) return 1;
    L.fillersize = uint16_t(v * 1024);
    return n;
}

int changefileext(Linker& L, const std::vector<std::string>& args, size_t arg) {
    std::string ext;
    int used = option_value(args, arg, ext);
    if (!used) {
        say(L, "Error: (-E) Extension not specified.\n");
        L.error = 1;
        return 1;
    }
    // The dot is part of the stored extension and of its length. An empty value fails the first
    // test, as its first character reads as zero.
    if (ext[0] != '.') say(L, "Error: (-E) Extension must begin with a .\n");
    else if (ext.size() > 4) say(L, "Error: (-E) Extension must be less than 4 characters.\n");
    else {
        L.cat = ext;
        return used;
    }
    L.error = 1;
    return used;
}

// Refused once a symbol is stored, because its chain was chosen with the old HASHSIZE. The table
// and HASHSIZE change together, since gethash results index L.publics.
int changehash(Linker& L, const std::vector<std::string>& args, size_t arg) {
    if (L.numsymbols) {
        say(L, "Error: (-H) Option must be specified before object files.\n");
        L.error = 1;
        return 1;
    }
    uint32_t v;
    int n = getnum(L, args, arg, 'H', v, MAX_H);
    if (!n) return 1;
    L.publics.assign(v, -1);
    L.HASHSIZE = uint16_t(v);
    return n;
}

int changememhash(Linker& L, const std::vector<std::string>& args, size_t arg) {
    if (L.memblockcreated) {
        say(L, "Error: (-M) Option must be specified before object files.\n");
        L.error = 1;
        return 1;
    }
    uint32_t v;
    int n = getnum(L, args, arg, 'M', v, MAX_M);
    if (!n) return 1;
    // The ROM-ordered index answers every lookup; the chain count is kept as the setting.
    L.MEMHASHSIZE = uint16_t(v * 32);
    return n;
}

int romlayouton(Linker& L, const std::vector<std::string>& args, size_t arg) {
    uint32_t v;
    int n = getnum(L, args, arg, 'L', v, MAX_L);
    if (!n) return 1;
    // A value of 512 gives 524288 bytes; a nonzero romlayout also turns on displaylayout in
    // run_veldor.
    L.romlayout = v * 1024;
    return n;
}

int generateromfile(Linker& L, const std::vector<std::string>& args, size_t arg) {
    std::string name;
    int used = option_value(args, arg, name);
    if (!used) {
        say(L, "Missing filename from -O option.\n");
        L.error = 1;
        return 1;
    }
    // A second -O discards the file begun by the first. This comes before open_write, which reuses
    // outputtemp; a null stream makes close_write do nothing.
    close_write(L.outputfile, L.outputtemp, false);
    L.outputfile = nullptr;
    // -O game.rom names the MAP file game.MAP.
    L.mapfname = AddExtFname(name, ".MAP");
    L.outputfile = open_write(name, L.outputtemp);
    // Kept apart from outputfile, which splurge sets to null before run_veldor decides on the MAP
    // file.
    L.romfile = L.outputfile != nullptr;
    if (!L.outputfile) {
        say(L, "Unable to open output file - %s\n", name.c_str());
        L.error = 1;  // the ROM file asked for cannot be written
    }
    return used;
}

int setworkdirectory(Linker& L, const std::vector<std::string>& args, size_t arg) {
    // loadfile puts the prefix directly before the name, so a folder must be given with its
    // closing slash: obj/ and game make obj/game.KOB.
    if (int used = option_value(args, arg, L.workdir)) return used;
    say(L, "Error: (-W) Nothing specified.\n");
    L.error = 1;
    return 1;
}

// A bare -F selects the hubcard and leaves the port as it is. The last -F or -P on the command
// line decides hubcard.
int sethubport(Linker& L, const std::vector<std::string>& args, size_t arg) {
    uint32_t v;
    if (args[arg].size() > 2) {
        if (gethex(args[arg], v)) L.hubport = uint16_t(v);
        else {
            say(L, "Error: (-F) Invalid address specified.\n");
            L.error = 1;
        }
    }
    L.hubcard = 1;
    return 1;
}

int setprinterport(Linker& L, const std::vector<std::string>& args, size_t arg) {
    uint32_t v;
    if (args[arg].size() > 2) {
        if (gethex(args[arg], v)) L.portad = uint16_t(v);
        else {
            say(L, "Error: (-P) Invalid address specified.\n");
            L.error = 1;
        }
    }
    // Zero selects the printer port, where splurge refuses to download blocks of one byte.
    L.hubcard = 0;
    return 1;
}

int setromtype(Linker& L, const std::vector<std::string>& args, size_t arg) {
    // -T7E sets 0x7E, while a bare -T leaves the type unchanged.
    if (args[arg].size() > 2) L.rtype = uint8_t(std::strtoull(args[arg].c_str() + 2, nullptr, 16));
    return 1;
}

// Used conventional and extended memory have no meaning here; the box shows the growth of
// the resident set since the start and its peak, both in K, from the kernel's own figures.
uint64_t status_kb(const char* key) {
    // A line such as VmRSS: 5120 kB yields 5120. Without the file or the key the result is 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t klen = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, klen, key) == 0 && line.size() > klen && line[klen] == ':')
            return std::strtoull(line.c_str() + klen + 1, nullptr, 10);
    return 0;
}

void summary(Linker& L, uint64_t start_rss) {
    // Blocks are ordered and do not overlap, so the last one ends the ROM; 100000 bytes show as
    // 97K.
    uint64_t romend = L.blocks.empty() ? 0 : std::prev(L.blocks.end())->second->end();
    uint64_t rss = status_kb("VmRSS"), peak = status_kb("VmHWM");
    say(L, "\n%s\n", DASHES.c_str());
    say(L, "| Publics: %-5u  Externs: %-5u  Files: %-5u  Blocks: %-5u Rom Size: %4uK |\n", unsigned(L.numsymbols),
        unsigned(L.numexterns), unsigned(L.numfiles), unsigned(L.totalblocks), unsigned(romend / 1024));
    // The comparison guards the unsigned subtraction when the resident set has shrunk.
    say(L, "| Hash Chains: %-5u      Dos Memory: %4luK            Extended Memory: %4luK |\n", unsigned(L.hashchains),
        (unsigned long)(rss > start_rss ? rss - start_rss : 0), (unsigned long)peak);
    say(L, "%s\n", DASHES.c_str());
}

// Loads every object named in the list file `name`; its words are always object names.
void loadlist(Linker& L, const std::string& name) {
    std::FILE* f = open_read(name, "r", true);
    if (!f) {
        say(L, "Error: Couldn't open file %s.\n", name.c_str());
        L.error = 1;
        return;
    }
    std::string word;
    // An int, so that EOF differs from a byte read. The first inner loop skips blanks, the second
    // takes a word up to the next blank or the end of the file; a load error ends the list.
    int c;
    while (!L.error && !L.cb()) {
        word.clear();
        while ((c = std::fgetc(f)) != EOF && std::isspace(c)) {
        }
        if (c == EOF) break;
        do word += char(c);
        while ((c = std::fgetc(f)) != EOF && !std::isspace(c));
        loadfile(L, word);
    }
    std::fclose(f);
}

}  // namespace

void say(Linker& L, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // Failures are not tested here; run_veldor checks the stream's error flag once at the end.
    std::vfprintf(L.out, fmt, ap);
    va_end(ap);
}

void memerror(Linker& L) {
    say(L, "Fatal Error: Out of memory!.\n");
    L.error = 1;
}

std::string AddExtFname(const std::string& name, const char* ext) {
    std::string out = name;
    // A dot counts when it stands in the last path component: dir/game.kob becomes dir/game.MAP,
    // while a.b/game becomes a.b/game.MAP.
    size_t dot = out.rfind('.');
    size_t sep = out.find_last_of("/\\");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) out.resize(dot);
    return out + ext;
}

// Returns the number of arguments used, or 0 when the word is not an option. The letter may be in
// either case; a lone dash ends in the default branch.
int options(Linker& L, const std::vector<std::string>& args, size_t arg) {
    const std::string& a = args[arg];
    if (a.empty() || a[0] != '-') return 0;
    char letter = a.size() > 1 ? char(std::toupper(uint8_t(a[1]))) : '-';
    switch (letter) {
    case 'A':
        L.ADSmode = true;
        if (a.size() > 2 && (a[2] == '1' || a[2] == '2')) {
            L.ADSsuperchild = uint16_t(a[2] - '0');
            return 1;
        }
        say(L, "Invalid Option: only -A1 and -A2 are currently supported.\n");
        throw LinkAborted{255};
    case 'B': return changebuff(L, args, arg);
    case 'C': L.duppublics = true; return 1;
    case 'D': L.sendtokvx = true; return 1;
    case 'E': return changefileext(L, args, arg);
    case 'F': return sethubport(L, args, arg);
    case 'H': return changehash(L, args, arg);
    case 'I': L.fileinfo = true; return 1;
    case 'L': return romlayouton(L, args, arg);
    case 'M': return changememhash(L, args, arg);
    case 'O': return generateromfile(L, args, arg);
    case 'P': return setprinterport(L, args, arg);
    case 'R': L.mem = true; return 1;
    case 'S': L.syms = true; return 1;
    case 'T': return setromtype(L, args, arg);
    case 'W': return setworkdirectory(L, args, arg);
    case 'Y': L.ADScicflag = true; return 1;
    case 'Z': L.domapfile = true; return 1;
    default:
        say(L, "Syntax Error: Option Not Recognised - %c.\n", letter);
        throw LinkAborted{255};
    }
}

int run_veldor(Linker& L, const std::vector<std::string>& args) {
    // Taken before anything is loaded, as the base for the growth shown by summary.
    uint64_t start_rss = status_kb("VmRSS");
    int status;
    say(L, "Veldor KVX v1.08%c\n\n", 'x');
    if (args.empty()) {
        say(L, "%s", USAGE);
        say(L, "\n** Available Options Are:\n");
        for (const char* line : OPTION_LIST) say(L, "%s\n", line);
        return 30;
    }
    try {
        if (!setupblocks(L)) {
            say(L, "Unable to initialise from lack of memory.\n");
            return 50;
        }
        say(L, "Constructing Rom Image.\n");
        for (size_t arg = 0; arg < args.size() && !L.error && !L.cb();) {
            int n = options(L, args, arg);
            if (n == 0) {
                n = 1;
                // The word keeps its @, so that GenMapFile knows to read the list again.
                L.mapnames.push_back(args[arg]);
                if (args[arg][0] == '@') loadlist(L, args[arg].substr(1));
                else loadfile(L, args[arg]);
            }
            arg += size_t(n);
        }
        // Waits for the last object, because a reference may name a public loaded after it.
        if (!L.cb() && !L.error) processexterns(L);
        // These two displays run even after an error; the steps below them need a link without
        // one.
        if (L.mem && !L.cb()) displaymem(L);
        if (L.syms && !L.cb()) displaysyms(L);
        if (L.romlayout && !L.cb() && !L.error) displaylayout(L);
        if ((L.sendtokvx || L.outputfile) && !L.cb() && !L.error) splurge(L);
        // Comes after splurge, so an error while writing the image also prevents the MAP file.
        if (L.domapfile && L.romfile && !L.cb() && !L.error) GenMapFile(L);
        if (!L.cb() && !L.error) summary(L, start_rss);
        if (L.cb()) say(L, "Ctrl-C or Break pressed during processing.\n");
        if (L.error) say(L, "An Error occurred during processing.\n");
        // An interrupted link has an incomplete image: it fails, with the status shells give
        // a process ended by SIGINT.
        status = L.cb() ? 130 : L.error ? 1 : 0;
    } catch (const LinkAborted& e) {
        status = e.status;
    } catch (const std::bad_alloc&) {
        memerror(L);
        say(L, "An Error occurred during processing.\n");
        status = 1;
    }
    // An image that was not completed never takes the ROM file's name.
    close_write(L.outputfile, L.outputtemp, false);
    L.outputfile = nullptr;
    // Console output that could not be written fails the run.
    if ((std::fflush(L.out) != 0 || std::ferror(L.out)) && status == 0) {
        // Goes to stderr because L.out is the stream that failed. An earlier failure keeps its own
        // status.
        std::fputs("veldor: the console output could not be written\n", stderr);
        status = 1;
    }
    return status;
}
