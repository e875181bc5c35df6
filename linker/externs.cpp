#include <cstring>
#include <new>

#include "kob.h"
#include "linker.h"
#include "tokens.h"

namespace {

enum class Next { Record, End, Truncated, Overlong, NameTooLong };

// A read position in a file's extern section: a chunk and an offset into its bytes.
struct ExternCursor {
    const externfile* ef;
    size_t chunk = 0;
    size_t pos = 0;

    const std::vector<uint8_t>& buf() const { return ef->chunks[chunk].mem; }
    bool last() const { return chunk + 1 >= ef->chunks.size(); }
    // Moves into the next chunk once the position has passed this chunk's own bytes.
    void normalise() {
        while (!last() && pos >= ef->chunks[chunk].datalen) {
            pos -= ef->chunks[chunk].datalen;
            ++chunk;
        }
    }
    // True when the bytes from the position to the end of this chunk's buffer are the rest of
    // the whole section (so a record cut short there is cut short in the file).
    bool buffer_reaches_end() const {
        size_t covered = ef->chunks[chunk].mem.size();
        for (size_t k = chunk; k < ef->chunks.size(); ++k) {
            size_t d = ef->chunks[k].datalen;
            if (covered < d) return false;
            covered -= d;
        }
        return true;
    }
};

// The next record of the section; `base` points at its first byte.
Next next_record(ExternCursor& c, kob::ExternRecord& rec, const uint8_t*& base, bool& linenum_known) {
    linenum_known = false;
    c.normalise();
    const auto& buf = c.buf();
    if (c.pos >= buf.size() || buf[c.pos] == 0) return Next::End;
    switch (kob::parse_extern(buf.data() + c.pos, buf.size() - c.pos, rec, linenum_known)) {
    case kob::ParseStatus::Ok: break;
    case kob::ParseStatus::NameTooLong: return Next::NameTooLong;
    case kob::ParseStatus::Truncated: return c.buffer_reaches_end() ? Next::Truncated : Next::Overlong;
    }
    base = buf.data() + c.pos;
    c.pos += rec.size;
    return Next::Record;
}

// Reads the source-file name list of a version 0x0102 section; false when it is cut short or
// longer than the first chunk can hold.
bool skip_name_list(ExternCursor& c, std::string_view& first, std::string& why) {
    std::vector<std::string_view> names;
    size_t used = 0;
    const auto& buf = c.buf();
    switch (kob::parse_name_list(buf.data(), buf.size(), names, used)) {
    case kob::ParseStatus::Ok: break;
    case kob::ParseStatus::NameTooLong: why = "source-file name longer than 255 characters"; return false;
    case kob::ParseStatus::Truncated:
        why = c.buffer_reaches_end() ? "end of file inside the source-file name list"
                                     : "source-file name list longer than its chunk";
        return false;
    }
    first = names.empty() ? std::string_view("") : names[0];
    c.pos = used;
    return true;
}

struct ResolveCtx {
    const Linker* L;
    size_t names;
};

bool resolve_extern(void* ctx, uint32_t ref, uint32_t& value) {
    auto* r = static_cast<ResolveCtx*>(ctx);
    uint16_t idx = uint16_t(ref);
    if (idx >= r->names) return false;
    value = r->L->externs[idx];
    return true;
}

// Evaluates a record's token list against the `externs` table; the result goes to entry 0.
tok::Status frexpress(Linker& L, const uint8_t* list, size_t len, size_t names) {
    ResolveCtx ctx{&L, names};
    tok::EvalResult res = tok::evaluate(list, len, true, false, resolve_extern, &ctx);
    if (res.status == tok::Status::Ok) L.externs[0] = res.value;
    return res.status;
}

struct FileCtx {
    const externfile* ef;
    std::string_view source;  // the first name of the source-file name list
};

void eerror(Linker& L, const FileCtx& fc, const char* msg) {
    if (fc.ef->version >= kob::VERSION_FILELIST)
        say(L, "Error: %s in file: %s->%.*s (%u).\n", msg, fc.ef->filename->c_str(), int(fc.source.size()),
            fc.source.data(), unsigned(L.linenum));
    else
        say(L, "Error: %s in file: %s (%u).\n", msg, fc.ef->filename->c_str(), unsigned(L.linenum));
    L.error = 1;
}

constexpr unsigned field_width(uint8_t type) {
    switch (type) {
    case tok::FR_DOBYTE:
    case tok::FR_DODBYTE:
    case tok::FR_DONIBBLE:
    case tok::FR_DOLMS: return 1;
    case tok::FR_DOWORD:
    case tok::FR_DODWORD:
    case tok::FR_DOJMWORD: return 2;
    case tok::FR_DOLONG: return 3;
    default: return 0;
    }
}

// Finds the bytes of a field of `width` bytes at `at`, which may run on into the following
// blocks of the same object (the pieces of a split block); false when any byte has no home.
bool field_bytes(Linker& L, memblock* mb, uint64_t at, unsigned width, uint8_t* bytes[3]) {
    for (unsigned k = 0; k < width; ++k, ++at) {
        if (at >= mb->end()) {
            memblock* nb = at <= 0xFFFFFFFFu ? findmemblock(L, uint32_t(at)) : nullptr;
            if (!nb || nb->type != kob::IMAGE_CODE || nb->filename != mb->filename) return false;
            mb = nb;
        }
        bytes[k] = &mb->mem[size_t(at - mb->pos)];
    }
    return true;
}

enum class After { Next, StopAll };

After process_record(Linker& L, const FileCtx& fc, const kob::ExternRecord& rec, const uint8_t* base) {
    L.linenum = rec.linenum;
    size_t nnames = rec.names.size();
    if (nnames > MAX_EXTERN_NAMES) {
        eerror(L, fc, "More than 256 names in one extern record");
        return After::Next;
    }
    bool missing = false;
    for (size_t i = 0; i < nnames && !missing; ++i) {
        if (!findpublic(L, rec.names[i], L.externs[i])) {
            say(L, "Error: Symbol not found - %.*s (%s->%.*s", int(rec.names[i].size()), rec.names[i].data(),
                fc.ef->filename->c_str(), int(fc.source.size()), fc.source.data());
            L.error = 1;
            missing = true;
        }
    }
    if (missing) say(L, ":%u).\n", unsigned(L.linenum));
    if (!missing) {
        switch (frexpress(L, base + rec.tokens_offset, rec.tokens_len, nnames)) {
        case tok::Status::Ok: break;
        case tok::Status::Unresolved: eerror(L, fc, "Extern index beyond the record's names"); return After::Next;
        case tok::Status::ShiftTooLarge: eerror(L, fc, "Shift is too large"); return After::Next;
        case tok::Status::ModRange: eerror(L, fc, "First mod parameter must be 1-65535"); return After::Next;
        default: eerror(L, fc, "Malformed expression"); return After::Next;
        }
    }
    uint64_t mempos = rec.mempos;
    if (rec.type != tok::FR_DODBYTE && rec.type != tok::FR_DODWORD) ++mempos;
    memblock* mb = mempos <= 0xFFFFFFFFu ? findmemblock(L, uint32_t(mempos)) : nullptr;
    if (!mb) {
        eerror(L, fc, "Memory block not found");
        return After::StopAll;
    }
    if (mb->type != kob::IMAGE_CODE) {
        eerror(L, fc, "Cannot assign to INCBIN block");
        return After::StopAll;
    }
    ++L.numexterns;
    if (missing) {
        // Without the value of every name there is nothing sound to store, but the errors of
        // the kinds that refuse every value are still due.
        switch (rec.type) {
        case tok::FR_DOBRANCH:
        case tok::FR_DOLBRANCH: eerror(L, fc, "External referencing branches unsupported"); break;
        case tok::FR_DOBYTE:
        case tok::FR_DODBYTE:
        case tok::FR_DOWORD:
        case tok::FR_DODWORD:
        case tok::FR_DOLONG:
        case tok::FR_DOJMWORD:
        case tok::FR_DONIBBLE:
        case tok::FR_DOLMS:
        case kob::KIND_IGNORED: break;
        default: eerror(L, fc, "Unrecognised record type");
        }
        return After::Next;
    }
    uint32_t v = L.externs[0];
    uint8_t* p[3];
    unsigned width = field_width(rec.type);
    if (width && !field_bytes(L, mb, mempos, width, p)) {
        eerror(L, fc, "Field runs past the end of its block");
        return After::Next;
    }
    switch (rec.type) {
    case tok::FR_DOBYTE:
    case tok::FR_DODBYTE: *p[0] = uint8_t(v); break;
    case tok::FR_DOWORD:
    case tok::FR_DODWORD:
        *p[0] = uint8_t(v);
        *p[1] = uint8_t(v >> 8);
        break;
    case tok::FR_DOLONG:
        *p[0] = uint8_t(v);
        *p[1] = uint8_t(v >> 8);
        *p[2] = uint8_t(v >> 16);
        break;
    case tok::FR_DOJMWORD:
        // The instruction's bank is its ROM position's 32 KB bank; banks 0x80 and up mirror
        // banks 0x00 to 0x7F, so both sides are compared in their low seven bits.
        if (((v >> 16) & 0x7F) != ((rec.mempos / PIECE) & 0x7F)) {
            eerror(L, fc, "JSR or JMP between banks");
            break;
        }
        *p[0] = uint8_t(v);
        *p[1] = uint8_t(v >> 8);
        break;
    case tok::FR_DOBRANCH:
    case tok::FR_DOLBRANCH: eerror(L, fc, "External referencing branches unsupported"); break;
    case tok::FR_DONIBBLE:
        // 0 in the opcode of AND, BIC, OR or XOR (0x70, 0xC0) would make it another instruction.
        if (v > 15 || (v == 0 && (*p[0] == 0x70 || *p[0] == 0xC0))) eerror(L, fc, "Nibble out of range");
        else *p[0] |= uint8_t(v);
        break;
    case tok::FR_DOLMS: {
        uint16_t w = uint16_t(v);
        if (w >= 512) eerror(L, fc, "LMS/SMS reference out of range (0-511)");
        else if (w & 1) eerror(L, fc, "LMS/SMS reference on odd boundary");
        else *p[0] = uint8_t(w / 2);
        break;
    }
    case kob::KIND_IGNORED: break;
    default: eerror(L, fc, "Unrecognised record type");
    }
    return After::Next;
}

}  // namespace

void loadexterns(Linker& L, kob::Reader& r, const std::string* file, uint16_t version) {
    uint64_t size = r.remaining();
    if (size <= 1) return;
    externfile ef;
    ef.filename = file;
    ef.version = version;
    try {
        for (uint64_t left = size; left;) {
            externblock ch;
            if (!r.read_rest(ch.mem, EXTERN_CHUNK)) {
                say(L, "Error: File %s is damaged: %s.\n", file->c_str(), r.error().c_str());
                L.error = 1;
                return;
            }
            ch.datalen = ch.mem.size();
            left -= ch.datalen;
            if (!ef.chunks.empty()) {
                auto& prev = ef.chunks.back().mem;
                size_t n = ch.datalen < EXTERN_OVERLAP ? ch.datalen : EXTERN_OVERLAP;
                prev.insert(prev.end(), ch.mem.begin(), ch.mem.begin() + long(n));
            }
            ef.chunks.push_back(std::move(ch));
        }
    } catch (const std::bad_alloc&) {
        say(L, "%s: Out of memory loading extern blocks.\n", file->c_str());
        L.error = 1;
        return;
    }
    // A section that is cut short is refused now, so that resolution never meets one.
    ExternCursor c{&ef};
    std::string_view first;
    std::string why;
    if (version >= kob::VERSION_FILELIST && !skip_name_list(c, first, why)) {
        say(L, "Error: File %s is damaged: %s.\n", file->c_str(), why.c_str());
        L.error = 1;
        return;
    }
    kob::ExternRecord rec;
    const uint8_t* base;
    bool lk;
    for (;;) {
        Next n = next_record(c, rec, base, lk);
        if (n == Next::Record) continue;
        if (n == Next::Truncated || n == Next::NameTooLong) {
            say(L, "Error: File %s is damaged: %s.\n", file->c_str(),
                n == Next::Truncated ? "end of file inside the extern section"
                                     : "name longer than 255 characters in the extern section");
            L.error = 1;
            return;
        }
        break;  // the end, or a record that resolution reports
    }
    L.externfiles.push_back(std::move(ef));
}

void processexterns(Linker& L) {
    L.filenamelist = nullptr;
    say(L, "Processing Externals.\n");
    for (const externfile& ef : L.externfiles) {
        if (L.cb()) return;
        ExternCursor c{&ef};
        FileCtx fc{&ef, std::string_view("")};
        std::string why;
        if (ef.version >= kob::VERSION_FILELIST) {
            skip_name_list(c, fc.source, why);
            L.filenamelist = fc.source.data();
            L.filenamelist_len = fc.source.size();
        } else {
            L.filenamelist = nullptr;
        }
        c.normalise();
        const auto& buf = c.buf();
        // Also the final 0 right after a source-file name list is no name character.
        if (c.pos < buf.size()) {
            uint8_t b = buf[c.pos];
            if (b < 0x20 || b > 0x7F) say(L, "Warning: Garbage at end of file %s.\n", ef.filename->c_str());
        }
        kob::ExternRecord rec;
        const uint8_t* base = nullptr;
        bool lk;
        while (!L.cb()) {
            Next n = next_record(c, rec, base, lk);
            if (n == Next::End) break;
            if (n != Next::Record) {
                L.linenum = lk ? rec.linenum : 0;
                eerror(L, fc, n == Next::Overlong ? "Extern record runs more than 1024 bytes past a chunk boundary"
                                                  : "Extern record cut short");
                break;
            }
            if (process_record(L, fc, rec, base) == After::StopAll) return;
        }
    }
}
