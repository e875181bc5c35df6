// The linker's run object and the steps of a link: options, loading, external references,
// the ROM image, the displays and the merged MAP file.
#pragma once
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostpath.h"
#include "pending_file.h"
#include "sender/sender.h"

// One loaded block or block piece (a code block is held in pieces of at most 32768 bytes).
struct memblock {
    const std::string* filename = nullptr;  // the object file it came from
    uint32_t pos = 0;                       // ROM position of the first byte
    uint32_t len = 0;                       // bytes in the ROM
    uint8_t type = 0;                       // 0 code, 1 included binary
    std::vector<uint8_t> mem;               // code bytes, or the 2-byte seek, the file name and 0
    uint64_t end() const { return uint64_t(pos) + len; }
};

struct public_sym {
    int next = -1;  // next entry of the hash chain (index into Linker::publicstore)
    std::string name;
    uint32_t val = 0;
    const std::string* filename = nullptr;
};

// One chunk of a file's extern section: CHUNK_SIZE bytes plus the first OVERLAP bytes of the
// next chunk, so that a record starting before the chunk's end can be read in one run.
struct externblock {
    std::vector<uint8_t> mem;
    size_t datalen = 0;  // bytes of the section this chunk holds, without the overlap
};

struct externfile {
    const std::string* filename = nullptr;
    uint16_t version = 0;
    std::vector<externblock> chunks;
};

constexpr size_t EXTERN_CHUNK = 61440;
constexpr size_t EXTERN_OVERLAP = 1024;
constexpr size_t MAX_EXTERN_NAMES = 256;  // entries of the `externs` table
constexpr uint32_t PIECE = 32768;         // largest piece of a code block, and one bank of ROM

// Thrown when the run must end at once with a status (a failed write of the ROM or MAP file).
struct LinkAborted {
    int status;
};

struct Linker {
    std::FILE* out = stdout;                       // console
    volatile std::sig_atomic_t* breakflag = nullptr;  // set by the Ctrl-C handler
    Sender* sender = nullptr;                      // the download backend, when one is built

    // Settings.
    std::string cat = ".KOB";
    std::string workdir;
    uint16_t fillersize = 10240;
    uint16_t HASHSIZE = 256;
    uint16_t MEMHASHSIZE = 256;
    uint32_t romlayout = 0;
    std::FILE* outputfile = nullptr;
    pending::File outputtemp;  // the ROM file is written under a name of its own until complete
    std::string mapfname;
    bool romfile = false;  // the last -O created its file
    bool sendtokvx = false, duppublics = false, fileinfo = false, mem = false, syms = false, domapfile = false;
    bool ADSmode = false, ADScicflag = false;
    uint16_t ADSsuperchild = 1;
    uint8_t hubcard = 1;
    uint16_t hubport = 0x290, portad = 0x378;
    uint8_t rtype = 0x7D;

    // Run state.
    int error = 0;
    int numfiles = 0, totalblocks = 0, numsymbols = 0, numexterns = 0, hashchains = 0;
    bool memblockcreated = false;
    std::vector<std::string> mapnames;  // the command-line words that named objects, in order

    // Loaded data.
    std::deque<std::string> filenames;  // one copy per object file, shared by its structures
    std::deque<memblock> blockstore;
    std::multimap<uint32_t, memblock*> blocks;  // the ROM-ordered block list
    std::vector<public_sym> publicstore;
    std::vector<int> publics;  // HASHSIZE chain heads
    std::vector<externfile> externfiles;

    // Resolution state.
    uint32_t externs[MAX_EXTERN_NAMES] = {};
    uint16_t linenum = 0;
    const char* filenamelist = nullptr;  // the current file's source-file names, when it has any
    size_t filenamelist_len = 0;

    bool cb() const { return breakflag && *breakflag; }
};

// Console output in the given format.
void say(Linker& L, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void memerror(Linker& L);

// The whole run; `args` excludes the program name.  Returns the exit status.
int run_veldor(Linker& L, const std::vector<std::string>& args);
int options(Linker& L, const std::vector<std::string>& args, size_t arg);
std::string AddExtFname(const std::string& name, const char* ext);

// Loading.
bool setupblocks(Linker& L);
void loadfile(Linker& L, const std::string& name);
uint16_t gethash(const Linker& L, const std::string& name);
bool findpublic(const Linker& L, std::string_view name, uint32_t& val);
memblock* creatememblock(Linker& L, const std::string* file, uint32_t pos, uint32_t len, uint8_t type);
memblock* findmemblock(Linker& L, uint32_t rompos);
void setbufsize(Linker& L, std::FILE* f);

// External references.
namespace kob {
class Reader;
}
void loadexterns(Linker& L, kob::Reader& r, const std::string* file, uint16_t version);
void processexterns(Linker& L);

// Image and displays.
void splurge(Linker& L);
void displaymem(Linker& L);
void displaysyms(Linker& L);
void displaylayout(Linker& L);

// MAP merge.
void GenMapFile(Linker& L);

// Host file names: "\" taken as "/", and a unique case-insensitive match of each path
// component when the exact name does not exist.
// A file to read must be a regular file; with `pipe_ok` (list files) a FIFO is read too.
std::FILE* open_read(const std::string& name, const char* mode, bool pipe_ok = false);
// Output files are written under a temporary name beside their name (`temp`) and take their
// name in `close_write` only when complete (`keep`); a discarded one is removed.  close_write
// returns false when a file to keep could not be completed (it is removed then too).
std::FILE* open_write(const std::string& name, pending::File& temp);
bool close_write(std::FILE* f, const pending::File& temp, bool keep);
