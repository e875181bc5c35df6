// The state of one assembly and the routines the stages share.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host.h"
#include "messages.h"
#include "objimage.h"
#include "page_array.h"

// The four (two) bytes at p, the first one lowest, in one load: statement words, stored
// lengths and escape lists are read this way.
inline uint32_t load4(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap32(w);
#endif
    return w;
}
inline uint32_t load2(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap16(w);
#endif
    return w;
}

// HEXVAL: the value of a hexadecimal digit, 0xFF for any other character.
constexpr std::array<uint8_t, 256> make_hexval() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = 0xFF;
    for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = uint8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[size_t(c)] = t[size_t(c + 32)] = uint8_t(c - 'A' + 10);
    return t;
}
inline constexpr std::array<uint8_t, 256> HEXVAL = make_hexval();

// Thrown by ERROR_ROUT only: the statement is abandoned, the statement loop resumes.
struct StatementAbandoned {};
// Thrown by STOPASSEM only: the run ends (the driver still prints the end message).
struct AssemblyStopped {};

// Symbol flags.
constexpr uint8_t SF_SYMBOL = 0x01;
constexpr uint8_t SF_MACRO = 0x02;
constexpr uint8_t SF_SET = 0x04;
constexpr uint8_t SF_LOCAL = 0x08;
constexpr uint8_t SF_UNDEF = 0x10;
constexpr uint8_t SF_EXTERN = 0x40;
constexpr uint8_t SF_PUBLIC = 0x80;

constexpr int MAX_NAME = 254;  // characters of a symbol name
// Readable bytes after the 0 that ends a stored or read name: names are compared a word at a
// time.
constexpr size_t NAME_SLACK = 7;
constexpr size_t RECENT_SIZE = 4096;  // records in the lookup cache (a power of 2)
constexpr size_t YOUNG_SIZE = 1024;   // slots of the index of the newest records (a power of 2)
constexpr size_t SHORT_NAMES = 4096;  // slots of the cache of short global labels (a power of 2)

// Local labels of a parent up to this many are found by walking the parent's chain of them
// and stay out of the lookup index; a parent with more has all of its local labels indexed.
constexpr uint16_t LOCAL_CHAIN_MAX = 24;

// The members are ordered so that the record packs into 32 bytes.
struct Symbol {
    const char* name = nullptr;
    uint32_t parent = 0;  // local labels: the record of their parent label; 0 = none
    uint32_t next = 0;    // the next record in the bucket (link_buckets), 0 = none
    uint32_t value = 0;
    uint32_t key = 0;  // lookup hash of the name and parent
    // A parent: its newest local label.  A local label: the one made before it under the
    // same parent.  0 = none.
    uint32_t chain = 0;
    uint8_t flags = 0;
    uint8_t len = 0;      // characters + 1
    uint16_t locals = 0;  // a parent: local labels made under it (counting stops at 0xFFFF)
};

// A slot of the symbol lookup index: the lookup hash beside the record it leads to, so that a
// probe reads one cache line.
struct IndexSlot {
    uint32_t hash = 0;
    uint32_t rec = 0;  // 0 = free
};

// A slot of the cache of global labels of at most eight characters: the name as one number
// (name_head) beside its record, so that a hit needs no test of the record.
struct ShortName {
    uint64_t head = ~uint64_t(0);  // no name's: free
    uint32_t rec = 0;
};

// ASSEMFLAGS bits that the statement loop tests together with the pending duplicate and the
// listing at each statement's end.
constexpr uint8_t AF_LEVEL_ENTERED = 8;  // the statement entered a new source level
constexpr uint8_t AF_END_LEVEL = 16;     // END: the level ends before its next line
constexpr uint8_t AF_MODE_CHANGED = 32;  // KESTO: the next line is read in the other mode

// Source level kinds.
constexpr uint8_t LV_FILE = 1;
constexpr uint8_t LV_MACRO = 2;
constexpr uint8_t LV_MORE = 4;
constexpr uint8_t LV_RUN = 8;

constexpr size_t CHUNK = 32768;
// Room for LF-only text widened to CR LF, its end mark and 0, and CHUNK_TAIL bytes after them.
constexpr size_t CHUNK_TAIL = 16;
constexpr size_t CHUNK_BUF = 2 * CHUNK + 8 + CHUNK_TAIL;
constexpr int MAX_LEVELS = 32;
constexpr size_t PF_BUF = 200;    // formatted output and RUN buffers
constexpr size_t RUN_TEXT = 197;  // RUN text before its CR LF and end mark
constexpr size_t LOCALTXT_SIZE = 4096;
constexpr size_t INCDIR_SIZE = 134;
constexpr size_t TOKEN_MAX = 16384;  // bytes of one token list
constexpr size_t MACROBUF_SIZE = 16384;    // the stack of macro expansions in progress
constexpr int MAX_CALL_PARAMS = 128;       // parameters of one macro call
constexpr int MAX_PARAM_NAMES = 36;        // names of a MACRO line's list
constexpr size_t PARAM_NAMES_SIZE = 2048;  // bytes of those names
constexpr size_t MACRO_STORE_MAX = size_t(16) << 20;  // bytes of all stored macro bodies
constexpr int MAX_REPTS = 6;               // repeat blocks open at once
// Text that repeat blocks and macro expansions read again, over the whole run: a repetition or
// an expansion costs its bytes and REREAD_STEP more.  The bound keeps every source finite in
// time (nested repeats and macros that call themselves several times grow exponentially).
constexpr uint64_t REREAD_MAX = uint64_t(1) << 30;
constexpr uint64_t REREAD_STEP = 64;
// Errors and warnings raised in a run, reported or not (only the first of a file line is
// reported): each costs far more than a line, so that a runaway source full of them ends soon.
constexpr uint32_t DIAGNOSTICS_MAX = uint32_t(1) << 18;

struct Level {
    uint8_t kind = 0;
    int handle = -1;
    uint32_t read_offset = 0;
    std::unique_ptr<uint8_t[]> chunk;  // file levels: the chunk buffer, kept per slot
    // File levels: the chunk read before the current one, in a second buffer.  A repeat block
    // that begins before a chunk's end reads its first chunk back at every ENDR and then the
    // next one again: both are at hand.
    std::unique_ptr<uint8_t[]> spare;
    struct ChunkInfo {
        bool ok = false;        // the buffer holds the chunk at `offset`
        uint32_t offset = 0;
        uint32_t next = 0;      // where the chunk after it begins
        uint8_t kind = 0;       // LV_MORE, or LV_FILE for the last one
        uint64_t writes = 0;    // Host::file_writes when it was read
    } cur, kept;
    uint8_t run[PF_BUF + 8];           // RUN levels: the built line
    uint8_t* text = nullptr;           // start of the level's text
    const char* file_name = nullptr;
    const char* level_name = nullptr;
    uint8_t* resume = nullptr;
    uint32_t saved_line = 0;
    int32_t saved_ifs = 0;
    int32_t saved_repts = 0;
    uint32_t saved_narg = 0;
    uint32_t saved_macroptr = 0;
    uint32_t serial = 0;  // distinguishes file levels for the one-report-per-line rule
    uint64_t file_id = 0;  // file levels: which file is open (Host::file_id)
    uint8_t saved_flags = 0;  // the duplicate-label mark of the line that entered the level above
    bool end_now = false;     // END: the level ends before its next line (AF_END_LEVEL too)
    uint32_t chunk_offset = 0;  // file levels: the file offset of the chunk in the buffer
    bool resume_listed = false;  // the line that entered the level above was listed already
};

// An open repeat block.
struct ReptEntry {
    // The end (CR) of the REPT line: its offset in the level's text (a file level's chunk may
    // come back in the level's other buffer).
    uint32_t pos = 0;
    uint32_t remaining = 0;    // repetitions still to do after the current one
    uint32_t initial = 0;      // count - 1
    uint32_t first_line = 0;   // line number of the first body line
    uint32_t chunk = 0;        // file levels: offset of the chunk that holds the REPT line
};

// One parameter of the macro call being expanded: a piece of the invocation line.
struct CallParam {
    const uint8_t* text = nullptr;
    uint32_t len = 0;
};

// Append-only text storage with stable addresses.
class TextPool {
public:
    // Room for at least `n` bytes at the write position.
    char* reserve(size_t n) { return cur_ && used_ + n <= size_ ? cur_ + used_ : new_block(n); }
    void commit(size_t n) { used_ += n; }
    const char* store(const char* s, size_t n);  // copies s and a 0 byte
    const char* store(const std::string& s) { return store(s.data(), s.size()); }

private:
    [[gnu::noinline]] char* new_block(size_t n);  // once per 64 KB: out of its callers' way
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cur_ = nullptr;
    size_t used_ = 0, size_ = 0;
};

// A deferred expression: resolved after the pass and patched into the image.
struct FrRecord {
    const uint8_t* tokens;
    uint32_t tok_len;
    uint8_t kind;   // patch kind
    ObjPos at;      // first byte of the instruction or data item
    uint32_t line;  // file line of the statement
    uint32_t pc;    // program counter of the instruction (branches and jumps)
    const char* file;
    bool signed_byte = false;  // kind 0x00 of IBT, whose byte is sign-extended: -128 to 127
};

// An expression that uses an EXTERN name: written into the linkable file for the linker.
struct ExtRecord {
    const uint8_t* tokens;
    uint32_t tok_len;
    uint32_t line;
    uint32_t rompos;  // ROM position of the instruction or data item
    uint8_t kind;
};

struct Options {
    bool listing = false;
    bool link = false;
    std::string link_name;
    bool symlist = false;
    std::string sym_name;
    bool output = false;
    std::string output_name;
    bool map = false;
    std::string source_name;  // exactly as on the command line
};

struct Variant {
    const char* title;       // "Torvax v1.40 (DBR=OFF)"
    const char* usage_name;  // "TORVAX"
    HostVariant host;
};

struct Assembler {
    Assembler(Host& h, const Variant& v);

    Host& host;
    Variant variant;
    Options opt;

    // Counters and limits.
    uint32_t ERRORS = 0, WARNINGS = 0;
    uint32_t MAXERRORS = 255;
    uint32_t SYMBOLS = 0;
    uint32_t TOTALLINES = 0, NUMFILES = 0;

    // Source levels.
    Level levels[MAX_LEVELS + 1];
    int SOURCELEV = 0;
    uint8_t* P = nullptr;  // the reading position
    uint32_t LINE = 1;
    const char* LASTFILENAME = "Internal Source";
    bool HEADFLAG = true;
    bool pass_over = false;
    uint32_t next_serial = 1;
    char INCDIRNAME[INCDIR_SIZE] = {0};
    TextPool heap;  // file names and other texts of the whole run
    int FILELISTHAN = -1;
    std::string FILELISTNAME;
    pending::File filelist_temp;  // the file listing takes its name at the end
    bool filelist_failed = false;
    std::string internal_source;

    // Statement state.
    uint8_t PARSETYPE = 0;  // 0 = 65816, 1 = KESTO
    // Bit 0 duplicate pending, bit 1 list after error, bit 2 listing; bits 3 to 5 (AF_...) ask
    // the statement loop for the rarer work at a statement's end, so that one test of this byte
    // per line covers all of it.
    uint8_t ASSEMFLAGS = 0;
    // Cleared when each line starts; side by side, so that clearing them is one store.
    bool stmt_has_label = false;  // the statement's label was accepted
    bool line_listed = false;  // the statement listed its own line already
    bool label_was_global = false;  // the statement's label changed the current parent
    uint32_t star_pc = 0;  // the value of "*": the statement's or data item's program counter
    uint32_t PCADDR = 0;
    uint32_t LASTPCADDR = 0;  // object write position at the statement's start

    // Diagnostics.
    struct { uint32_t line = 0, serial = 0; } ERRLINE;
    bool DOINGERR = false, DONEERR = false;
    const char* err_kind_text = "";
    const char* err_text = "";
    bool ERRORSUP = false, WARNSUP = false, PRTFLAG = true, ANSIFLAG = true, EXPRSUR = false;
    bool cli_phase = false;    // diagnostics of command-line expressions
    bool in_statement = false; // a recovery point exists
    const char* missing_symbol = nullptr;  // %u after the pass
    bool deferred_pos = false;  // messages after the pass name a stored position
    uint32_t deferred_line = 0;
    const char* deferred_file = "";
    bool LISTMACS = false;

    // Formatted output.
    uint8_t DEFAULTERR[PF_BUF + 8] = {0};
    uint8_t ENDMESSAGE[PF_BUF + 8] = {0};
    uint8_t PRINTBUFFER[PF_BUF + 8] = {0};
    uint8_t* PRINTFDEST = nullptr;
    size_t pf_cap = PF_BUF;
    bool PFOUTPUT = false;
    bool PFTODISK = false;
    int PFHANDLE = -1;
    const char* PFNAME = nullptr;
    size_t PFSTRLEN = 0;
    bool NEEDLF = false;

    // Symbols.
    PageArray<Symbol> syms;  // index 0 unused
    // The bucket chains of the listings, in creation order: made by link_buckets.
    uint32_t HASHTABLE[1024] = {0};
    bool buckets_linked = false;
    // The lookup index over all records: open addressing on the name's hash and its parent,
    // so that lookups stay fast however long the bucket chains grow.  The newest records are
    // in a small index of their own that stays in the caches (`young`, at most half full), and
    // move into the large one in batches; a filter of the hashes in the large one lets the
    // lookup of a name it does not hold skip it.
    PageArray<IndexSlot> index;
    PageArray<uint64_t> index_filter;
    IndexSlot young[YOUNG_SIZE];
    uint32_t young_recs[YOUNG_SIZE / 2];  // the records of `young` in creation order
    size_t young_count = 0;
    IndexSlot recent[RECENT_SIZE];  // the last record found or made per lookup hash
    ShortName short_names[SHORT_NAMES];  // the same for global labels of up to eight characters
    size_t index_count = 0;
    TextPool symtext;
    char LOCALTXT[LOCALTXT_SIZE + MAX_NAME + 2 + NAME_SLACK];
    size_t LOCSYMTXPTR = 0, OLDLOCSYMTX = 0;
    // The current parent of local labels, and the one before the statement's label: record
    // indices (0 = none), so that the parent's record is at hand for its chain of local labels.
    uint32_t PARENTPTR = 0;
    uint32_t OLDPARENTPTR = 0;
    uint32_t LASTSYMPTR = 0;
    uint32_t public_marks = 0;  // names PUBLIC has marked (0: no record is a public)
    uint32_t LONGAADDR = 0, LONGIADDR = 0, NARGADDR = 0;

    // Expressions.
    uint8_t EXPRESSFLAGS = 0;
    bool NOFRBLK = false;
    std::vector<std::unique_ptr<uint8_t[]>> fr_blocks;
    uint8_t* frp = nullptr;  // where the next token list is written
    uint8_t* fr_end = nullptr;
    // Bytes of the last token list.  Only a deferred value's list is read: the short paths of a
    // known value leave it as it was.
    size_t tok_len = 0;

    // Conditionals, repeats, macros.
    int32_t NUMIFS = 0;
    int32_t NUMREPTS = 0;
    uint32_t NARG = 0;
    uint32_t MACROPTR = 0;
    int NUMMACS = 0;
    ReptEntry RPTSTACK[MAX_REPTS];
    uint64_t reread = 0;  // bytes read again by repetitions and expansions (REREAD_MAX)
    uint32_t diagnostics = 0;  // errors and warnings raised (DIAGNOSTICS_MAX)
    // Macro bodies, one after the other: a 4-byte length, the text, a backslash and 0, then the
    // count and the offsets of the text's escapes (4 bytes each).
    std::vector<uint8_t> macro_store;
    size_t macro_escape_bytes = 0;  // the bytes of macro_store that list escapes
    // The macros that calls found since the last definition, by their name's hash: the same few
    // macros are called again and again, and a lookup in the symbol table costs more than the
    // rest of a short call.  A definition empties it.
    struct MacroSeen {
        uint64_t head = 0;  // name_head of the name
        uint8_t len = 0;
        uint32_t rec = 0;  // 0 = empty
    };
    static constexpr size_t MACROS_SEEN = 64;  // a power of 2
    MacroSeen macros_seen[MACROS_SEEN];
    uint8_t MACROBUF[MACROBUF_SIZE + 16];  // 16 bytes may be written at its end (expand)
    char MACNUM[8] = {'A', 'A', 'A', 'A'};
    uint8_t MACNUM_LEN = 4;
    uint64_t macnum_behind = 0;  // calls whose advance of MACNUM is still to be made
    uint8_t BSCHAR = 'N';
    bool CHECKMACRO = false;
    // The named parameters of the last MACRO line with a list: texts and their ends.
    char MACROPPTRS[PARAM_NAMES_SIZE];
    uint16_t param_name_end[MAX_PARAM_NAMES] = {0};
    int param_names = 0;
    CallParam params[MAX_CALL_PARAMS];
    uint32_t NPARS = 0;
    bool TRACEON = false;

    // String variables: entries of name length, name, entry size, text.
    std::vector<uint8_t> strings;

    // 65816 code generation: register widths (the selectors of the statement are with the
    // statement state).
    uint8_t LONGFLAGS = 0;  // bit 0: accumulator 16 bits wide, bit 1: index registers
    uint8_t DATABANK = 0;   // the bank of the last SETDBR

    // Deferred expressions and external references.
    PageArray<FrRecord> frs;
    std::vector<ExtRecord> exts;

    // Object image.
    ObjectImage image;
    uint8_t OUTPUTBLKFLAG = 4;
    uint32_t ROMPOS = 0;  // ROM position of the current block's start
    bool output_off = false;
    bool output_by_directive = false;

    // Debug MAP file.
    int MAPFILEHANDLE = -1;
    std::vector<uint8_t> mapbuf;
    bool map_failed = false;  // a write to the temporary MAP file failed

};

// Driver.
int run_torvax(const std::vector<std::string>& args, Host& host, const Variant& v);
// All phases of a run over `a`, which stays available afterwards (tests look into it).
int run_assembly(Assembler& a, const std::vector<std::string>& args);
[[noreturn]] void STOPASSEM(Assembler& a);
std::string date_text(int year, int month, int day);

// Counts `n` bytes read again by a repetition or an expansion; fatal beyond REREAD_MAX.
void count_reread(Assembler& a, uint64_t n);

// Source levels.
void INCLUDEFILE(Assembler& a, const char* name);
void enter_run_level(Assembler& a, size_t len);
bool leave_level(Assembler& a);  // at an end-of-level mark; true: the same file goes on
bool READMORESOURCE(Assembler& a, Level& lv);
uint32_t GETLINE(const Assembler& a);
uint32_t file_level_serial(const Assembler& a);
const char* current_file_name(const Assembler& a);
// The position text: the file line and, inside macro or RUN levels, the level names and the
// line in the current level.
void position_text(const Assembler& a, std::string& out);
const char* compose_name(Assembler& a, const uint8_t*& p);
const char* read_file_name(Assembler& a, const uint8_t*& p);  // no prefix
void P_INCLUDE(Assembler& a);
void P_INCDIR(Assembler& a);
bool is_file_level(uint8_t kind);
// The start of the line after the one that p is in: past its LF, or at the end-of-level mark
// when the text ends first.  The text in a file level's chunk buffer holds no mark but the one
// after its last LF (read_chunk cuts it at the first), so that there, away from the mark, the
// LF is searched for sixteen (or eight) bytes at a time, as far as the buffer reaches (the
// CHUNK_TAIL bytes after the mark are set, and never decide: the LF comes first).
inline bool text_in_chunk(const Level& lv) { return (lv.kind & (LV_FILE | LV_MORE)) && lv.text == lv.chunk.get(); }
// `chunked`: text_in_chunk(lv), for callers that ask once for many lines.
inline uint8_t* line_after(const Level& lv, uint8_t* p, bool chunked) {
#if defined(__SSE2__)
    if (chunked && *p != 26) {
        const __m128i lf = _mm_set1_epi8('\n');
        for (const uint8_t* last = lv.text + CHUNK_BUF - 16; p <= last; p += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) return p + __builtin_ctz(m) + 1;
        }
    }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (chunked && *p != 26) {
        for (const uint8_t* last = lv.text + CHUNK_BUF - 8; p <= last; p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            uint64_t x = w ^ 0x0A0A0A0A0A0A0A0Aull;  // an LF's byte becomes 0
            // Bit 7 of the first zero byte (and maybe of bytes after it) is set.
            uint64_t z = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
            if (z) return p + (__builtin_ctzll(z) >> 3) + 1;
        }
    }
#endif
    (void)chunked;
    while (*p != '\n' && *p != 26) ++p;
    return *p == '\n' ? p + 1 : p;
}
inline uint8_t* line_after(const Level& lv, uint8_t* p) { return line_after(lv, p, text_in_chunk(lv)); }

// Statement loop.
void ASSEMBLE(Assembler& a);
void skip_blanks(const uint8_t*& p);
void skip_blanks(Assembler& a);
// An ON or OFF operand: only its first two letters are examined; else "Bad parameter specified".
bool read_on_off(Assembler& a);
// REALINS separators: NUL, tab, CR, ESC, blank and ")".  A table, since every operand parser
// asks about every operand's end.
constexpr std::array<bool, 256> make_separator() {
    std::array<bool, 256> t{};
    t[0] = true;
    for (const char* c = "\t\r\x1b )"; *c; ++c) t[uint8_t(*c)] = true;
    return t;
}
inline constexpr std::array<bool, 256> SEPARATOR = make_separator();
inline bool is_separator(uint8_t c) { return SEPARATOR[c]; }
bool is_fname_term(uint8_t c); // file-name terminators
void list_line(Assembler& a, const uint8_t* pos);
uint32_t advance_pc(uint32_t pc, uint32_t n);
void skip_line_end(Assembler& a);
void line_end_checks(Assembler& a);

// Diagnostics.
[[noreturn]] void ERROR_ROUT(Assembler& a, Msg m);
// Reports a diagnostic like ERROR_ROUT (one report per line, the error limit, the listing after
// the message at `pos`) but returns: for directives that must go on after their report.
void report_error(Assembler& a, Msg m, const uint8_t* pos);
void FATALERR_ROUT(Assembler& a, Msg m, const char* extra = nullptr);
[[noreturn]] void fatal(Assembler& a, Msg m, const char* extra = nullptr);
void NEEDCR(Assembler& a);
void P_FAIL(Assembler& a);
void P_ER(Assembler& a);
void P_SUPPRESS(Assembler& a);
void P_RELEASE(Assembler& a);

// Formatted output.
void P_PRINTF2(Assembler& a, const uint8_t* operand);
size_t format_only(Assembler& a, const uint8_t* operand, uint8_t* dest, size_t cap);
void P_PRINTF(Assembler& a);
void P_DEFERROR(Assembler& a);
void P_DEFEND(Assembler& a);
void P_TYPE(Assembler& a);
size_t BIN2DECL(uint32_t v, char* out);
void BIN2HEXL(uint32_t v, char* out);
void BIN2HEXB(uint8_t v, char* out);

// Symbols.
uint32_t ADDSYMBOL(Assembler& a, const uint8_t*& p, bool extern_mode = false);
void restore_parent(Assembler& a);
// Sizes the symbol lookup index for the names a source of `text_bytes` bytes is likely to hold,
// so that a long source does not rebuild it again and again while it grows.
void expect_names(Assembler& a, uint64_t text_bytes);
// A name as read from the source: folded, with its lookup hash.  read_name sets every member (no
// initial values: they would be stores on every name read).
struct NameKey {
    char text[MAX_NAME + 2 + NAME_SLACK];
    size_t n;     // characters
    uint8_t len;  // characters + 1, as stored in the record
    uint32_t hash;
};
// The first eight characters of a name as one number, zeros after a shorter name's end: for a
// name of at most eight characters, the name itself.
inline uint64_t name_head(const NameKey& k) {
    uint64_t h;
    std::memcpy(&h, k.text, 8);
    return h;
}
inline uint32_t name_head_hash(uint64_t head) { return uint32_t((head * 0x9E3779B97F4A7C15ull) >> 32); }
// The characters that continue a name, folded; 0 for those that end it.  CALL_NAME_CHAR also
// ends one at a dot, which begins a macro call's size.
extern const std::array<uint8_t, 256> ENDADDSYM;
extern const std::array<uint8_t, 256> CALL_NAME_CHAR;
extern const std::array<uint8_t, 256> FOLDED;  // every character, letters in upper case
// read_name for a name whose first eight characters are in k.text and that goes on at p[8].
void read_long_name(Assembler& a, const uint8_t*& p, NameKey& k, const uint8_t* more);
// The first eight characters of the name at p as read_name reads them, into `head`; returns the
// count of them, 8 when the name may go on.
inline size_t read_head(const uint8_t* p, uint64_t& head, const uint8_t* more = ENDADDSYM.data()) {
    uint64_t h = FOLDED[p[0]];
    size_t n = 1;
#pragma GCC unroll 7
    for (; n < 8; ++n) {
        uint64_t c = more[p[n]];
        if (!c) break;
        h |= c << (8 * n);
    }
    head = h;
    return n;
}
// Reads and folds the name at p; its first character is taken as it is, the others while `more`
// gives them.  The first eight, where nearly every name ends, are gathered in a register and go
// into the key in one store.
inline void read_name(Assembler& a, const uint8_t*& pos, NameKey& k, const uint8_t* more = ENDADDSYM.data()) {
    const uint8_t* p = pos;
    uint64_t head;
    size_t n = read_head(p, head, more);
    std::memcpy(k.text, &head, 8);
    if (n == 8) return read_long_name(a, pos, k, more);
    pos = p + n;
    k.n = n;
    k.len = uint8_t(n + 1);
    k.hash = name_head_hash(head);
}
// find_global when the cache of short global labels does not answer.
uint32_t find_global_miss(Assembler& a, const NameKey& k);
inline uint32_t find_global(Assembler& a, const NameKey& k) {
    if (k.n <= 8 && a.short_names[k.hash & (SHORT_NAMES - 1)].head == name_head(k))
        return a.short_names[k.hash & (SHORT_NAMES - 1)].rec;
    return find_global_miss(a, k);
}
// Turns the label just made for the name of a MACRO line into the macro's entry.
void label_to_macro(Assembler& a, uint32_t r, const NameKey& k);
uint32_t find_local(Assembler& a, const NameKey& k);
// Links every record into the chain of its bucket (HASHTABLE, Symbol::next), for the listings.
void link_buckets(Assembler& a);
// A name read, kept in the symbol text store for a record.
const char* store_name(Assembler& a, const NameKey& k);
uint32_t new_record(Assembler& a, const NameKey& k, const char* stored, uint8_t flags, uint32_t value,
                    uint32_t parent);
unsigned hash_name(const char* name, size_t n);
void P_EQU(Assembler& a);
void P_EQUR(Assembler& a);
void P_SET(Assembler& a);
void P_LOCAL(Assembler& a);
void P_PUBLIC(Assembler& a);
void P_EXTERN(Assembler& a);
void define_predefined(Assembler& a, const char* name, uint32_t value, uint8_t flags);

// Expressions.
// The value of the expression at p and the character that ended it (not consumed).
struct ExprValue {
    uint32_t value;
    const uint8_t* end;
};
ExprValue read_expr(Assembler& a, const uint8_t* p);
// The same through the full reader alone, without the short paths for the common shapes: the
// fuzzing target holds the two to the same value, end, flags, token list and first error.
ExprValue read_expr_full(Assembler& a, const uint8_t* p);
inline uint32_t CONVEXPRESS(Assembler& a, const uint8_t*& p) {
    ExprValue r = read_expr(a, p);
    p = r.end;
    return r.value;
}
uint32_t CONVEXPRESS(Assembler& a);  // at a.P
uint32_t must_evaluate(Assembler& a, const uint8_t*& p);  // "Expression must evaluate" when deferred
bool is_endexp(uint8_t c);

// Conditionals.
void P_IF(Assembler& a, const uint8_t* word);  // word = start of the IF keyword

// A statement word that is no keyword of the current mode: a macro call (both modes).
// word = start of the statement word.
void MACROCALL(Assembler& a, uint8_t* word);
void P_MACRO(Assembler& a);
void P_ENDM(Assembler& a);
void P_MEXIT(Assembler& a);
void P_CHECKMAC(Assembler& a);
uint32_t find_macro(Assembler& a, const NameKey& k);
void enter_macro_level(Assembler& a, uint8_t* text, const char* name);

// Repeat blocks.
void P_REPT(Assembler& a);
void P_ENDR(Assembler& a);
void P_IRP(Assembler& a);
void P_IRS(Assembler& a);

// Listing.
void P_LIST(Assembler& a);
void P_ELSEIF(Assembler& a);
void P_ENDC(Assembler& a);
void FINDENDC(Assembler& a);

// String variables.
// Looks up the variable named at p; returns the offset of its entry or SIZE_MAX.
size_t find_string(Assembler& a, const uint8_t*& p);
const char* string_text(const Assembler& a, size_t entry);  // "string not defined" for SIZE_MAX
uint8_t string_cap(const Assembler& a, size_t entry);
// Sets the text of an entry: "String too long for array" when it does not fit.
void store_string(Assembler& a, size_t entry, const char* text, size_t n);
void declare_string(Assembler& a, const char* name, size_t len, const char* text);
void P_STRING(Assembler& a);
void P_DEFS(Assembler& a);
void P_STRCPY(Assembler& a);
void P_SUBSTR(Assembler& a);
void P_UPPER(Assembler& a);
void P_LOWER(Assembler& a);
void set_file_str(Assembler& a, const char* var, const char* text);

// File and host directives.
void P_RUN(Assembler& a);
void P_FOPEN(Assembler& a);
void P_FCLOSE(Assembler& a);
void P_DATE(Assembler& a);
void P_TIME(Assembler& a);
void P_WRITE(Assembler& a);
void close_fopen_file(Assembler& a);

// Object image.  The routines that every instruction and data item calls are inline below, so
// that they are part of each caller whatever the optimiser decides across files.
void init_image(Assembler& a);
inline uint32_t write_position(const Assembler& a);  // code bytes written so far
uint32_t rom_position(const Assembler& a);    // ROM position of the next byte
// Makes room for n bytes of one statement in the current buffer (a new block when they would
// not fit) and returns where the next byte goes.
inline ObjPos obj_reserve(Assembler& a, uint32_t n);
// Whether n bytes fit in the current buffer, so that obj_reserve would not start a new block.
inline bool obj_room(const Assembler& a, uint32_t n);
void emit(Assembler& a, const uint8_t* bytes, uint32_t n);
inline void emit_byte(Assembler& a, uint8_t b);  // one byte, as emit
// An instruction in the room obj_reserve made for it: the opcode, then `n` (0 to 3) bytes of
// `v`, low byte first.
inline void emit_op(Assembler& a, uint8_t op, uint32_t n, uint32_t v);
uint8_t* obj_byte(Assembler& a, ObjPos at, uint32_t k);  // byte k of the field at `at`
uint32_t obj_rompos(const Assembler& a, ObjPos at);
void SPLITOBJBUF(Assembler& a);
void CALCROMPOS(Assembler& a);
void splice_code_block(Assembler& a);
void start_new_buffer(Assembler& a);
void add_special_block(Assembler& a, uint8_t kind, uint32_t length, const char* file, uint16_t offset);
void close_image(Assembler& a);
// The bytes the current statement has written so far (n of them).
const uint8_t* statement_bytes(const Assembler& a, uint32_t& n);
void P_ORG(Assembler& a);
void P_OUTPUT(Assembler& a);
void P_INCBIN(Assembler& a);
void P_INCCOL(Assembler& a);

inline uint32_t write_position(const Assembler& a) { return a.image.total; }

inline ObjPos obj_reserve(Assembler& a, uint32_t n) {
    ObjectImage& im = a.image;
    // A statement that does not fit in the rest of the buffer continues in a new block.
    if (__builtin_expect(im.wpos + n > OBJ_BUF, 0)) start_new_buffer(a);
    return {im.cur, im.wpos - im.code};
}

inline bool obj_room(const Assembler& a, uint32_t n) { return a.image.wpos + n <= OBJ_BUF; }

inline void emit_byte(Assembler& a, uint8_t b) {
    ObjectImage& im = a.image;
    if (__builtin_expect(im.wpos >= OBJ_BUF, 0)) return emit(a, &b, 1);  // a new buffer first
    im.buf[im.wpos++] = b;
    im.total++;
}

inline void emit_op(Assembler& a, uint8_t op, uint32_t n, uint32_t v) {
    ObjectImage& im = a.image;
    // One 4-byte write, little-endian: the opcode, the n bytes of v, and after them up to three
    // bytes that the next write replaces or no reader looks at (the buffer has room for them).
    static constexpr uint32_t KEEP[4] = {0, 0xFF00, 0xFFFF00, 0xFFFFFF00};
    uint32_t w = op | ((v << 8) & KEEP[n & 3]);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap32(w);
#endif
    // The counts move before the store, which could otherwise be taken to change them.
    uint8_t* d = im.buf + im.wpos;
    im.wpos += 1 + n;
    im.total += 1 + n;
    std::memcpy(d, &w, 4);
}

// Deferred expressions.  After CONVEXPRESS returned with bit 7 or 6 of EXPRESSFLAGS set, and
// before the next expression is read, `defer` keeps the token list as a deferred record (bit 7)
// or an external reference (bit 6) for the field of patch kind `kind` of the instruction or data
// item whose first byte is at `at`; `pc` is the instruction's program counter.
void defer(Assembler& a, uint8_t kind, ObjPos at, uint32_t pc);
void EVAL_FRS(Assembler& a);
void print_diagnostic(Assembler& a, Msg m);

// Data directives.
void P_DB(Assembler& a);
void P_DW(Assembler& a);
void P_DS(Assembler& a);

// Output files.
void LINK(Assembler& a);
void WRITESYMBOLS(Assembler& a);
void OPEN_MAP_FILE(Assembler& a);
void GEN_MAP_SYMBOLS(Assembler& a);
// A size record of the MAP file: mode 1 SHORTA, 2 SHORTI, 3 LONGA, 4 LONGI.
void map_size_record(Assembler& a, uint8_t mode);
void list_file_name(Assembler& a, const char* name);  // the -f file listing
// Ends the file listing: renamed to its name when complete (`keep`), else removed.
void close_file_list(Assembler& a, bool keep);
// "Error writing file NAME." on a line of its own, counted as an error: an output file that
// could not be completed (it does not appear under its name).
void report_write_error(Assembler& a, const char* name);

// A keyword of the statement parsers and the modes whose parser knows it.
struct KeywordName {
    const char* name;
    bool in_65816, in_kesto;
};
// Every keyword the statement parsers know, for the tools that must list them all.
std::vector<KeywordName> keyword_names();
