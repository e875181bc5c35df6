// Coverage-guided fuzzing of the assembler.  An input is one option byte and a main source file;
// the source may include the fixed files written into the target's private folder (equates,
// macros, repeat blocks, coprocessor code, a file that includes itself, two binaries, a folder).
// Every run asks for the linkable (or object) file, the symbol listing, the MAP file and the
// file listing.  Option byte: bit 0 starts in KESTO mode, bit 1 lists every line, bit 2 names
// an object file instead of a linkable one, bit 3 copies the console to a file, bit 4 stops
// after 5 errors, bit 5 defines a redefinable label on the command line.
//
// The target works in its private folder during an input and returns to the starting folder
// after it, so relative corpus names work; files the source creates must stay in that folder.
#include <cstdint>
#include <string>
#include <vector>

#include "asm.h"
#include "fuzz_support.h"

namespace {

// Creating, renaming and deleting are allowed inside the private folder only.
bool inside(const char* name) {
    std::string n = host_path(name);
    if (n.find("..") != std::string::npos) return false;
    if (n[0] != '/') return true;
    const std::string& d = fuzz::private_dir();
    return n.compare(0, d.size(), d) == 0 && n.size() > d.size() && n[d.size()] == '/';
}

class SandboxHost : public Host {
public:
    SandboxHost() : Host(HostVariant::Standard) {}
    void write_console(const void*, size_t) override {}
    int open_file(const char* name) override { return inside(name) ? Host::open_file(name) : -1; }
    int open_new_file(const char* name) override { return inside(name) ? Host::open_new_file(name) : -1; }
    int open_append_file(const char* name) override { return inside(name) ? Host::open_append_file(name) : -1; }
    bool rename_file(const char* from, const char* to) override {
        return inside(from) && inside(to) && Host::rename_file(from, to);
    }
    bool delete_file(const char* name) override { return inside(name) && Host::delete_file(name); }
};

const char INC_ASM[] =
    "; equates, a public and an external\r\n"
    "INCVAL\tEQU\t$1234\r\n"
    "INCSET\t=\t5\r\n"
    "\tEXTERN\tXFAR,XNEAR\r\n"
    "\tPUBLIC\tINCLAB\r\n"
    "INCLAB\tLDA\t#INCVAL\r\n"
    ".loc\tJSR\tXFAR+2\r\n"
    "\tDW\tXNEAR,.loc\r\n";

const char MACROS_INC[] =
    "PUSHALL\tMACRO\r\n"
    "\tPHA\r\n"
    "\tPHX\r\n"
    "\tENDM\r\n"
    "ADDN\tMACRO\r\n"
    "\tCLC\r\n"
    "\tADC\t#\\1\r\n"
    "\tIFGE\tNARG-2\r\n"
    "\tADC\t#\\2\r\n"
    "\tENDC\r\n"
    "\tENDM\r\n"
    "NAMED\tMACRO\tFIRST,SECOND\r\n"
    ".l\\@\tLDA\t\\FIRST\r\n"
    "\tSTA.\\0\t\\SECOND\r\n"
    "\tMEXIT\r\n"
    "\tNOP\r\n"
    "\tENDM\r\n"
    "TABLE\tMACRO\r\n"
    "\tREPT\t\\1\r\n"
    "\tDB\t\\2\r\n"
    "\tENDR\r\n"
    "\tENDM\r\n";

const char REPT_INC[] =
    "\tREPT\t4\r\n"
    "\tIRP\tV,1,2,3,4\r\n"
    "\tDB\tV\r\n"
    "\tENDR\r\n"
    "\tREPT\t2\r\n"
    "\tIRS\t1,'ab','cd'\r\n"
    "\tPRINTF\t\"%$1%n\"\r\n"
    "\tENDR\r\n";

const char KESTO_INC[] =
    "\tKESTO\tON\r\n"
    "\tIWT\tR1,#$1234\r\n"
    "\tIBT\tR2,#-5\r\n"
    "\tADD\tR3\r\n"
    "\tFROM\tR4\r\n"
    "\tTO\tR5\r\n"
    "\tMOVE\tR6,R7\r\n"
    "\tLMS\tR1,(8)\r\n"
    "\tSTOP\r\n"
    "\tKESTO\tOFF\r\n";

const char SELF_ASM[] = "\tDB\t1\r\n\tINCLUDE\tself.asm\r\n";

const std::vector<std::string> FIXED_FILES = {"inc.asm",  "macros.inc", "rept.inc", "kesto.inc",
                                               "self.asm", "data.bin",   "pal.bin",  "dir"};

void write_fixed_files() {
    using fuzz::in_dir;
    fuzz::write_file(in_dir("inc.asm"), INC_ASM);
    fuzz::write_file(in_dir("macros.inc"), MACROS_INC);
    fuzz::write_file(in_dir("rept.inc"), REPT_INC);
    fuzz::write_file(in_dir("kesto.inc"), KESTO_INC);
    fuzz::write_file(in_dir("self.asm"), SELF_ASM);
    std::vector<uint8_t> bin(40), pal(256);
    for (size_t i = 0; i < bin.size(); ++i) bin[i] = uint8_t(i * 7);
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = uint8_t(255 - i);
    fuzz::write_file(in_dir("data.bin"), bin.data(), bin.size());
    fuzz::write_file(in_dir("pal.bin"), pal.data(), pal.size());
    mkdir(in_dir("dir").c_str(), 0755);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    write_fixed_files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t opt = data[0];
    const std::string& dir = fuzz::private_dir();
    fuzz::write_file(dir + "/main.asm", data + 1, size - 1);
    std::vector<std::string> args = {"-e__notitle"};
    if (opt & 1) args.push_back("-e__kesto");
    if (opt & 2) args.push_back("-l");
    args.push_back(opt & 4 ? "-o" + dir + "/out.obj" : "-v" + dir + "/out.kob");
    if (opt & 8) args.push_back("-p" + dir + "/console.txt");
    if (opt & 16) args.push_back("-m5");
    if (opt & 32) args.push_back("-sFUZZ=3");
    args.push_back("-x" + dir + "/out.sym");
    args.push_back("-f" + dir + "/files.lst");
    args.push_back("-z");
    args.push_back("main.asm");
    {
        // The MAP file's temporary file is made in the current folder.
        fuzz::InFolder here(dir);
        SandboxHost host;
        Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
        auto a = std::make_unique<Assembler>(host, v);
        run_assembly(*a, args);
        host.flush();
    }
    fuzz::clean_private_dir(FIXED_FILES);
    return 0;
}
