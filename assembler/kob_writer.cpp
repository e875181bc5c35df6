// The linkable file: blocks, publics and external references of the assembly.
#include <algorithm>
#include <climits>

#include <sys/uio.h>

#include "asm.h"
#include "kob.h"
#include "tokens.h"

namespace {

constexpr uint8_t GAP_FILLER = 0x00;  // reserved space is written as zero bytes
static_assert(GAP_FILLER == 0, "the filler block below is zero-initialised");

// The bytes of the file go out in pieces gathered for one write call each: the record bytes
// collected in `buf`, and code and gap filler written from where they are (the object buffers,
// a zero block) without a copy.  A code block per object buffer made a write call of its own
// and one for the few record bytes before it: some 400 write calls at a million lines.
struct KobOut {
    Assembler& a;
    int h;
    std::vector<uint8_t> buf;
    bool ok = true;
    // A piece is `len` bytes at `data`, or at offset `start` of `buf` when `data` is null
    // (buf may move while it grows).
    struct Piece {
        const uint8_t* data;
        size_t start, len;
    };
    std::vector<Piece> pieces;
    size_t cut = 0;  // start in buf of the record bytes not yet made a piece
    static constexpr size_t MAX_PIECES = IOV_MAX < 1024 ? IOV_MAX : 1024;

    void cut_records() {
        if (buf.size() > cut) pieces.push_back({nullptr, cut, buf.size() - cut});
        cut = buf.size();
    }
    // Bytes written from where they are: they must stay there until the next flush.
    void put_extern_bytes(const uint8_t* p, size_t n) {
        cut_records();
        if (n) pieces.push_back({p, 0, n});
        if (pieces.size() >= MAX_PIECES - 1) flush();
    }
    void flush() {
        cut_records();
        iovec v[MAX_PIECES];
        size_t i = 0;
        while (i < pieces.size()) {
            int n = 0;
            for (; i < pieces.size() && n < int(MAX_PIECES); ++i, ++n) {
                const Piece& pc = pieces[i];
                v[n].iov_base = const_cast<uint8_t*>(pc.data ? pc.data : buf.data() + pc.start);
                v[n].iov_len = pc.len;
            }
            if (!a.host.write_pieces(h, v, n)) ok = false;
        }
        pieces.clear();
        buf.clear();
        cut = 0;
    }
    void flush_at(size_t mark) {
        if (buf.size() >= mark) flush();
    }
};

void WRITEBLOCKS(KobOut& o, uint16_t& count) {
    Assembler& a = o.a;
    for (const ObjBlock& b : a.image.blocks) {
        // An empty record before the first ORG holds nothing and is left out.
        if ((b.kind & (BK_CODE | BK_FILE | BK_GAP)) == 0 && b.length == 0) continue;
        if (b.kind & BK_CODE) {
            kob::put_code_block(o.buf, b.rompos, b.length);
            o.put_extern_bytes(a.image.buffers[b.buffer].get() + b.code, b.length);
        } else if (b.kind & BK_GAP) {
            kob::put_code_block(o.buf, b.rompos, b.length);
            static const uint8_t fill[16384] = {GAP_FILLER};
            for (uint32_t left = b.length; left;) {
                uint32_t n = left < sizeof fill ? left : uint32_t(sizeof fill);
                o.put_extern_bytes(fill, n);
                left -= n;
            }
        } else if (b.kind & BK_FILE) {
            kob::put_binary_block(o.buf, b.rompos, b.length, b.file_offset, b.file);
        } else {
            o.flush();
            fatal(a, Msg::UnknownBlock);
        }
        ++count;
    }
}

void WRITEPUBLICS(KobOut& o) {
    Assembler& a = o.a;
    // The publics in bucket order, each bucket's in creation order (the order of its chain):
    // found in one pass over the records instead of a walk along every chain, which would
    // visit every symbol of the assembly in scattered order.
    std::vector<std::pair<unsigned, uint32_t>> order;
    for (uint32_t i = 1; a.public_marks && i < a.syms.size(); ++i) {
        const Symbol& s = a.syms[i];
        if (s.flags & SF_PUBLIC) order.emplace_back(hash_name(s.name, s.len - 1u), i);
    }
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        const Symbol& s = a.syms[entry.second];
        if (s.flags & SF_UNDEF) {
            a.host.console("\r\nPublic not defined at end of assembly : ");
            a.host.console(s.name);
            a.ERRORS++;
            continue;
        }
        kob::put_public(o.buf, std::string_view(s.name, s.len - 1u), s.value);
        o.flush_at(32512);
    }
    kob::put_public_end(o.buf);
}

void WRITEEXTERNS(KobOut& o) {
    Assembler& a = o.a;
    if (a.exts.empty()) return;
    std::vector<uint8_t> tokens;
    std::vector<std::string_view> names;
    for (const ExtRecord& r : a.exts) {
        tokens.assign(r.tokens, r.tokens + r.tok_len);
        names.clear();
        // The first operand follows the leading word; every later one follows an operator word,
        // up to the end word.
        size_t p = 0;
        for (;;) {
            uint8_t* w = &tokens[p];
            uint8_t* v = w + 2;
            if (w[0] & tok::REF_BIT) {
                const Symbol& s = a.syms[tok::get32(v)];
                if (s.flags & SF_EXTERN) {
                    tok::put32(v, uint32_t(names.size()));
                    names.emplace_back(s.name, s.len - 1u);
                } else if (s.flags & SF_UNDEF) {
                    a.host.console("\r\nSymbol not defined : ");
                    a.host.console(s.name);
                    a.ERRORS++;
                } else {
                    tok::put32(v, s.value);
                    w[0] = uint8_t(w[0] & ~tok::REF_BIT);
                }
            }
            p += 6;
            if (tok::get16(&tokens[p]) == 0) break;
        }
        kob::put_extern(o.buf, names, uint16_t(r.line), tokens.data(), tokens.size(), r.rompos, r.kind);
        o.flush_at(32256);
    }
    kob::put_extern_end(o.buf);
}

}  // namespace

void LINK(Assembler& a) {
    if (!a.opt.link || a.ERRORS) return;
    a.host.console("Writing KOB file : ");
    a.host.console(a.opt.link_name.c_str());
    a.NEEDLF = true;  // a message about the file starts on a line of its own
    // The file is written under a temporary name beside it and takes its name when complete.
    pending::File temp;
    int h = a.host.open_temp_file(a.opt.link_name.c_str(), temp);
    if (h < 0) {
        NEEDCR(a);
        a.host.console("Can't open output file....");
        a.ERRORS++;
        return;
    }
    KobOut o{a, h, {}, true, {}, 0};
    o.buf.reserve(32768);
    kob::put_header(o.buf, 0);
    o.flush();
    uint16_t count = 0;
    try {
        WRITEBLOCKS(o, count);
    } catch (...) {
        a.host.close_file(h);
        a.host.discard_file(temp);
        throw;
    }
    WRITEPUBLICS(o);
    WRITEEXTERNS(o);
    o.flush();
    uint8_t header[kob::HEADER_SIZE];
    kob::patch_numblocks(header, count);
    if (!a.host.seek_file(h, kob::NUMBLOCKS_OFFSET) ||
        !a.host.write_bytes(h, header + kob::NUMBLOCKS_OFFSET, 2))
        o.ok = false;
    a.host.close_file(h);
    if (!o.ok) a.host.discard_file(temp);
    if (!o.ok || !a.host.commit_file(temp)) report_write_error(a, a.opt.link_name.c_str());
}
