// Source levels: the internal source, included files read in chunks, RUN lines; the include
// prefix and the position texts used by every message.
#include <climits>

#include "asm.h"

bool is_file_level(uint8_t kind) { return kind == LV_FILE || kind == LV_MORE; }

char* TextPool::new_block(size_t n) {
    size_t sz = n > 65536 ? n : 65536;
    blocks_.emplace_back(new char[sz]);
    cur_ = blocks_.back().get();
    used_ = 0;
    size_ = sz;
    return cur_;
}

const char* TextPool::store(const char* s, size_t n) {
    char* d = reserve(n + 1 + NAME_SLACK);  // symbol names are read a word at a time
    std::memcpy(d, s, n);
    d[n] = 0;
    commit(n + 1);
    return d;
}

namespace {

// GCC makes the copies for wider vectors and picks one when the program starts; clang makes
// no chooser for a routine of this file's own (the link fails), so it builds the plain one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TORVAX_VECTOR_CLONES 1
#else
#define TORVAX_VECTOR_CLONES 0
#endif

// All bits set when t[i] (i > 0) is an LF that no CR precedes, else none.  The LF's mask (-1 or
// 0) is below the CR's (0 or -1) as signed bytes only then: one vector comparison for the two.
inline uint8_t lone_lf(const uint8_t* t, size_t i) {
    int8_t lf = int8_t(-(t[i] == '\n')), cr = int8_t(-(t[i - 1] == '\r'));
    return uint8_t(-(lf < cr));
}

// The first block of t[0, n) that may hold an LF that no CR precedes or an end-of-level mark:
// 0 for the first byte, then 1 + a multiple of 4096; n when there is none.  Most text has
// neither, so the blocks are only asked whether they hold one, which needs no sums and no
// search; the compiler turns the test into vector code, and where the processor has wider
// vectors a copy of the routine uses them.
#if TORVAX_VECTOR_CLONES
__attribute__((target_clones("avx2", "default")))
#endif
size_t first_odd_block(const uint8_t* t, size_t n) {
    if (t[0] == '\n' || t[0] == 26) return 0;
    for (size_t b = 1; b < n; b += 4096) {
        size_t e = b + 4096 < n ? b + 4096 : n;
        uint8_t lanes[64] = {};  // 64 bytes at a step, two vectors wide, reduced once a block
        size_t i = b;
        for (; i + 64 <= e; i += 64)
            for (size_t k = 0; k < 64; ++k)
                lanes[k] |= uint8_t(lone_lf(t, i + k) | -(t[i + k] == 26));
        uint8_t any = 0;
        for (; i < e; ++i) any |= uint8_t(lone_lf(t, i) | -(t[i] == 26));
        for (uint8_t x : lanes) any |= x;
        if (any) return b;
    }
    return n;
}

// Widens every LF that no CR precedes to CR LF, in place; `n` bytes become the result.  There
// is none before `from` (first_odd_block).  The text from `from` on is first copied above `n`
// and 16 bytes of room (the buffer holds twice a chunk), then copied back down 16 bytes at a
// step, one line end at a time.  The writing end starts the copied text's length and 16 bytes
// below the reading end, and each CR put in brings it one byte closer: a whole step can be
// stored before it is examined without overwriting text not yet read.
size_t widen_line_ends(uint8_t* t, size_t n, size_t from) {
    if (from >= n) return n;
    const size_t GAP = 16;
    uint8_t* s = t + n + GAP;
    std::memcpy(s, t + from, n - from);
    const uint8_t* end = s + (n - from);
    uint8_t* d = t + from;
    uint8_t prev = from ? t[from - 1] : 0;  // the byte before s
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - s >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (!m) {
            prev = s[15];
            s += 16;
            d += 16;
            continue;
        }
        unsigned k = unsigned(__builtin_ctz(m));
        if ((k ? s[k - 1] : prev) != '\r') {
            d[k] = '\r';
            d[k + 1] = '\n';
            ++d;
        }
        d += k + 1;
        s += k + 1;
        prev = '\n';
    }
#endif
    while (s < end) {
        uint8_t c = *s++;
        if (c == '\n' && prev != '\r') *d++ = '\r';
        *d++ = c;
        prev = c;
    }
    return size_t(d - t);
}

}  // namespace

namespace {

// Reads the chunk of a file level at its read offset.  Returns false at the end of the file.
bool read_chunk(Assembler& a, Level& lv) {
    uint8_t* buf = lv.chunk.get();
    lv.text = buf;
    lv.chunk_offset = lv.read_offset;
    // The byte after a full chunk comes with it: it tells whether a CR at the chunk's end has
    // its LF, or ends the file, without a read of its own.
    long n = a.host.read_at(lv.handle, buf, CHUNK + 1, lv.read_offset);
    if (n <= 0) {
        lv.kind = LV_FILE;
        buf[0] = 26;
        buf[1] = 0;
        return false;
    }
    size_t len = size_t(n) > CHUNK ? CHUNK : size_t(n);
    size_t odd = first_odd_block(buf, len);
    // The end-of-level mark inside a file ends the file's text there.
    if (const void* eof = odd < len ? std::memchr(buf + odd, 26, len - odd) : nullptr) {
        len = size_t(static_cast<const uint8_t*>(eof) - buf);
        lv.kind = LV_FILE;
        len = widen_line_ends(buf, len, odd);
        if (len && buf[len - 1] != '\n') {
            buf[len++] = '\r';
            buf[len++] = '\n';
        }
        buf[len] = 26;
        buf[len + 1] = 0;
        std::memset(buf + len + 2, 0, CHUNK_TAIL);  // line_after may read these, after the last LF
        return true;
    }
    if (len < CHUNK) {
        lv.kind = LV_FILE;
        len = widen_line_ends(buf, len, odd);
        buf[len++] = '\r';
        buf[len++] = '\n';
    } else {
        lv.kind = LV_MORE;
        // The chunk is cut after its last line end.  When its last byte is a CR, its line ends
        // in this chunk: the LF that begins the next read belongs to it and is passed over, and
        // when the file ends right after the CR the next read finds nothing.
        size_t keep = len, advance = len;
        bool cr = buf[len - 1] == '\r';
        if (cr && size_t(n) > CHUNK && buf[len] == '\n') {
            keep = advance = len + 1;
        } else if (cr && size_t(n) == CHUNK) {
            buf[len] = '\n';
            keep = len + 1;
        } else {
            while (keep && buf[keep - 1] != '\n') --keep;
            if (!keep) fatal(a, Msg::LineTooLong);
            advance = keep;
        }
        lv.read_offset += uint32_t(advance);
        len = widen_line_ends(buf, keep, odd);
    }
    buf[len] = 26;
    buf[len + 1] = 0;
    std::memset(buf + len + 2, 0, CHUNK_TAIL);  // line_after may read these, after the last LF
    return true;
}

}  // namespace

// Loads the next chunk of a file level.  Returns false at the end of the file.
bool READMORESOURCE(Assembler& a, Level& lv) {
    if (lv.kept.ok && lv.kept.offset == lv.read_offset && lv.kept.writes == a.host.file_writes()) {
        // The chunk read before this one, and nothing was written since: taken back.
        std::swap(lv.chunk, lv.spare);
        std::swap(lv.cur, lv.kept);
        lv.text = lv.chunk.get();
        lv.chunk_offset = lv.cur.offset;
        lv.read_offset = lv.cur.next;
        lv.kind = lv.cur.kind;
        return true;
    }
    if (lv.cur.ok) {
        if (!lv.spare) lv.spare.reset(new uint8_t[CHUNK_BUF]);
        std::swap(lv.chunk, lv.spare);
        lv.kept = lv.cur;
    }
    lv.cur.ok = false;
    uint64_t writes = a.host.file_writes();
    bool ok = read_chunk(a, lv);
    if (ok) lv.cur = {true, lv.chunk_offset, lv.read_offset, lv.kind, writes};
    return ok;
}

// Keeps, in the current level's record, what the level about to be entered changes.
static void save_level_state(Assembler& a, Level& cur) {
    cur.resume = a.P;
    cur.saved_repts = a.NUMREPTS;
    cur.saved_ifs = a.NUMIFS;
    cur.saved_line = a.LINE;
    cur.saved_macroptr = a.MACROPTR;
    cur.saved_narg = a.NARG;
    cur.resume_listed = false;
}

void INCLUDEFILE(Assembler& a, const char* name) {
    a.NUMFILES++;
    Level& cur = a.levels[a.SOURCELEV];
    save_level_state(a, cur);
    list_file_name(a, name);
    const char* including_file = a.LASTFILENAME;
    a.LASTFILENAME = name;
    int h = a.host.open_file(name);
    if (h < 0) {
        a.LASTFILENAME = including_file;
        std::string extra = std::string(name) + "\"\r\n";
        fatal(a, Msg::CantFindSource, extra.c_str());
    }
    if (a.SOURCELEV >= MAX_LEVELS) {
        a.host.close_file(h);
        fatal(a, Msg::OutOfLevels);
    }
    // A file that includes itself (directly or through others) more than once per pass grows
    // exponentially: such text counts as read again.
    uint64_t id = a.host.file_id(h);
    for (int i = 1; i <= a.SOURCELEV; ++i)
        if (is_file_level(a.levels[i].kind) && a.levels[i].file_id == id) {
            long size = a.host.seek_end(h);
            count_reread(a, size > 0 ? uint64_t(size) : 0);
            break;
        }
    if (a.SOURCELEV == 0) {
        // The main source.
        long size = a.host.seek_end(h);
        if (size > 0) expect_names(a, uint64_t(size));
    }
    Level& lv = a.levels[a.SOURCELEV + 1];
    lv.file_id = id;
    lv.handle = h;
    lv.read_offset = 0;
    lv.file_name = name;
    lv.level_name = name;
    lv.serial = a.next_serial++;
    if (!lv.chunk) lv.chunk.reset(new uint8_t[CHUNK_BUF]);
    lv.cur.ok = lv.kept.ok = false;  // the slot's buffers held another file
    READMORESOURCE(a, lv);
    cur.saved_flags = uint8_t(a.ASSEMFLAGS & 1);
    a.ASSEMFLAGS &= uint8_t(~1);
    a.SOURCELEV++;
    a.P = lv.text;
    a.ERRLINE = {0, 0};
    a.LINE = 1;
    a.ASSEMFLAGS |= AF_LEVEL_ENTERED;
}

void enter_run_level(Assembler& a, size_t len) {
    Level& cur = a.levels[a.SOURCELEV];
    if (a.SOURCELEV >= MAX_LEVELS) fatal(a, Msg::OutOfLevels);
    Level& lv = a.levels[a.SOURCELEV + 1];
    save_level_state(a, cur);
    cur.saved_flags = uint8_t(a.ASSEMFLAGS & 1);
    a.ASSEMFLAGS &= uint8_t(~1);
    // The text was formatted into the new level's own buffer.
    lv.run[len] = '\r';
    lv.run[len + 1] = '\n';
    lv.run[len + 2] = 26;
    lv.run[len + 3] = 0;
    lv.kind = LV_RUN;
    lv.text = lv.run;
    lv.file_name = cur.file_name;
    lv.level_name = "Run statement";
    a.SOURCELEV++;
    a.P = lv.text;
    a.ASSEMFLAGS |= AF_LEVEL_ENTERED;
}

// Enters the expansion `text` of the macro `name`; its first line is line 1.
void enter_macro_level(Assembler& a, uint8_t* text, const char* name) {
    Level& cur = a.levels[a.SOURCELEV];
    if (a.SOURCELEV >= MAX_LEVELS) fatal(a, Msg::OutOfLevels);
    Level& lv = a.levels[a.SOURCELEV + 1];
    save_level_state(a, cur);
    cur.resume_listed = true;  // the macro caller lists the invocation line before the expansion
    cur.saved_flags = uint8_t(a.ASSEMFLAGS & 1);
    a.ASSEMFLAGS &= uint8_t(~1);
    lv.kind = LV_MACRO;
    lv.text = text;
    lv.file_name = cur.file_name;
    lv.level_name = name;
    a.SOURCELEV++;
    a.NUMMACS++;
    a.P = text;
    a.LINE = 1;
    a.ASSEMFLAGS |= AF_LEVEL_ENTERED;
}

// At an end-of-level mark: continue in the same file with its next chunk (true), or leave the
// level and resume inside the line that entered it (false).  Sets pass_over after the main file.
bool leave_level(Assembler& a) {
    Level& lv = a.levels[a.SOURCELEV];
    lv.end_now = false;
    switch (lv.kind) {
    case LV_MACRO: a.NUMMACS--; break;
    case LV_RUN: a.levels[a.SOURCELEV - 1].saved_ifs = a.NUMIFS; break;
    case LV_FILE:
        a.host.close_file(lv.handle);
        lv.handle = -1;
        break;
    case LV_MORE:
        if (READMORESOURCE(a, lv)) {
            a.P = lv.text;
            return true;
        }
        a.host.close_file(lv.handle);
        lv.handle = -1;
        break;
    default: fatal(a, Msg::InvalidSourceType);
    }
    if (a.SOURCELEV == 0) {  // the internal source never ends by itself
        a.pass_over = true;
        return false;
    }
    a.TOTALLINES += a.LINE;
    Level& below = a.levels[a.SOURCELEV - 1];
    if (below.saved_ifs != a.NUMIFS) fatal(a, a.NUMIFS > below.saved_ifs ? Msg::TooManyIfs : Msg::TooManyEndcsFatal);
    if (below.saved_repts != a.NUMREPTS) fatal(a, Msg::ReptsUnbalanced);
    a.LINE = below.saved_line;
    a.NARG = below.saved_narg;
    if (a.NARGADDR) a.syms[a.NARGADDR].value = a.NARG;
    a.MACROPTR = below.saved_macroptr;
    a.LASTFILENAME = below.file_name;
    a.SOURCELEV--;
    a.ASSEMFLAGS = uint8_t((a.ASSEMFLAGS & ~1) | below.saved_flags);
    a.line_listed = below.resume_listed;
    if (a.SOURCELEV == 0 && !a.HEADFLAG) {
        close_image(a);
        a.pass_over = true;
        return false;
    }
    a.P = below.resume;
    return false;
}

uint32_t GETLINE(const Assembler& a) {
    for (int i = a.SOURCELEV; i >= 0; --i) {
        if (is_file_level(a.levels[i].kind)) return i == a.SOURCELEV ? a.LINE : a.levels[i].saved_line;
    }
    return a.LINE;
}

// The nearest file level at or below the current one.
static int file_level(const Assembler& a) {
    for (int i = a.SOURCELEV; i >= 0; --i)
        if (is_file_level(a.levels[i].kind)) return i;
    return 0;
}

uint32_t file_level_serial(const Assembler& a) { return a.levels[file_level(a)].serial; }

void position_text(const Assembler& a, std::string& out) {
    char buf[16];
    if (a.deferred_pos) {
        std::snprintf(buf, sizeof buf, "%u", unsigned(a.deferred_line));
        out += buf;
        return;
    }
    std::snprintf(buf, sizeof buf, "%u", unsigned(GETLINE(a)));
    out += buf;
    int f = file_level(a);
    if (f == a.SOURCELEV) return;
    out += '/';
    for (int i = f + 1; i <= a.SOURCELEV; ++i) {
        out += a.levels[i].level_name ? a.levels[i].level_name : "";
        out += '/';
    }
    std::snprintf(buf, sizeof buf, "%u", unsigned(a.LINE));
    out += buf;
}

const char* current_file_name(const Assembler& a) {
    if (a.deferred_pos) return a.deferred_file;
    return a.levels[a.SOURCELEV].file_name;
}

bool is_fname_term(uint8_t c) { return c == 0 || c == '\t' || c == '\r' || c == 27 || c == ' ' || c == ','; }

const char* read_file_name(Assembler& a, const uint8_t*& p) {
    const uint8_t* s = p;
    while (!is_fname_term(*p)) ++p;
    return a.heap.store(reinterpret_cast<const char*>(s), size_t(p - s));
}

const char* compose_name(Assembler& a, const uint8_t*& p) {
    const uint8_t* s = p;
    bool has_sep = false;
    while (!is_fname_term(*p)) {
        if (*p == '/' || *p == '\\') has_sep = true;
        ++p;
    }
    std::string name;
    if (!has_sep) name = a.INCDIRNAME;
    name.append(reinterpret_cast<const char*>(s), size_t(p - s));
    return a.heap.store(name);
}

void P_INCLUDE(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    const char* name = compose_name(a, p);
    a.P = const_cast<uint8_t*>(p);
    set_file_str(a, "FILE_STR", name);
    a.HEADFLAG = false;
    INCLUDEFILE(a, name);
}

void P_INCDIR(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    if (p[0] == '"' && p[1] == '"') {
        a.INCDIRNAME[0] = 0;
        return;
    }
    const uint8_t* s = p;
    while (!is_fname_term(*p)) ++p;
    size_t n = size_t(p - s);
    if (n >= INCDIR_SIZE) ERROR_ROUT(a, Msg::OperandTooLong);
    std::memcpy(a.INCDIRNAME, s, n);
    a.INCDIRNAME[n] = 0;
    a.P = const_cast<uint8_t*>(p);
}
