// The linkable file: blocks, publics and external references of the assembly.
#include <algorithm>

#include "asm.h"
#include "kob.h"
#include "tokens.h"

namespace {

constexpr uint8_t GAP_FILLER = 0x00;  // reserved space is written as zero bytes

struct KobOut {
    Assembler& a;
    int h;
    std::vector<uint8_t> buf;
    bool ok = true;
    void flush() {
        if (!buf.empty() && !a.host.write_bytes(h, buf.data(), buf.size())) ok = false;
        buf.clear();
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
            o.flush();
            if (!a.host.write_bytes(o.h, a.image.buffers[b.buffer].get() + b.code, b.length)) o.ok = false;
        } else if (b.kind & BK_GAP) {
            kob::put_code_block(o.buf, b.rompos, b.length);
            o.flush();
            uint8_t fill[16384];
            std::memset(fill, GAP_FILLER, sizeof fill);
            for (uint32_t left = b.length; left;) {
                uint32_t n = left < sizeof fill ? left : uint32_t(sizeof fill);
                if (!a.host.write_bytes(o.h, fill, n)) o.ok = false;
                left -= n;
            }
        } else if (b.kind & BK_FILE) {
            kob::put_binary_block(o.buf, b.rompos, b.length, b.file_offset, b.file);
            o.flush();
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
    for (uint32_t i = 1; i < a.syms.size(); ++i) {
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
    KobOut o{a, h, {}};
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
