/*
 * Loads object files into the Linker: ROM blocks, public symbols and, through loadexterns,
 * external references. loadfile drives the work and reads header, blocks, publics and externs in
 * that order from one kob::Reader. creatememblock keeps the blocks ordered by ROM position and
 * reports collisions, while createpublic threads symbols into hash chains that findpublic
 * searches. setupblocks must run first, because the chain heads in L.publics have to exist before
 * a symbol is stored or looked up. Errors are reported by a message and L.error, which stops the
 * loading.
 */
#include <cctype>
#include <cstring>
#include <new>

#include "kob.h"
#include "linker.h"

namespace {

// A damaged object: reported, and the run stops like after any other error.
void damaged(Linker& L, const std::string& file, const std::string& what) {
    say(L, "Error: File %s is damaged: %s.\n", file.c_str(), what.c_str());
    L.error = 1;
}

// Compares without regard to case, so game.kob matches .KOB. A match needs a four-character tail
// and at least one character before it.
bool ends_with_ci(const std::string& s, const std::string& tail) {
    if (tail.size() != 4 || s.size() <= 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(uint8_t(s[s.size() - 4 + i])) != std::tolower(uint8_t(tail[i]))) return false;
    return true;
}

// Puts the symbol at the head of its chain, so a later definition is found before an earlier one.
// Links are indexes because publicstore may move when it grows; the returned pointer holds until
// the next symbol is added.
public_sym* createpublic(Linker& L, const std::string* file, const std::string& name, uint32_t val) {
    uint16_t h = gethash(L, name);
    int idx = int(L.publicstore.size());
    L.publicstore.push_back({L.publics[h], name, val, file});
    if (L.publics[h] < 0) ++L.hashchains;
    L.publics[h] = idx;
    if (L.duppublics) {
        // Equal names share a chain, so the chain holds every earlier definition.
        for (int i = L.publicstore[idx].next; i >= 0; i = L.publicstore[i].next) {
            const public_sym& old = L.publicstore[i];
            if (old.name == name) {
                say(L, "Warning: Public defined twice (%s) in %s and %s.\n", name.c_str(), old.filename->c_str(),
                    file->c_str());
                L.error = 1;
            }
        }
    }
    ++L.numsymbols;
    return &L.publicstore[idx];
}

void scanpublics(Linker& L, kob::Reader& r, const std::string* file) {
    kob::Public p;
    bool end = false;
    while (!L.cb() && !L.error) {
        if (!r.read_public(p, end)) {
            if (!end) damaged(L, *file, r.error());
            return;
        }
        createpublic(L, file, p.name, p.value);
    }
}

}  // namespace

// Runs before the options are read, so that -F, -P and -T can replace these defaults; -1 marks an
// empty chain.
bool setupblocks(Linker& L) {
    L.publics.assign(L.HASHSIZE, -1);
    L.hubcard = 1;
    L.hubport = 0x290;
    L.portad = 0x378;
    L.rtype = 0x7D;
    return true;
}

// Uses the first ten characters, so longer names that differ later share a chain. For AB, h is 65,
// then 2 * 65 + 66 = 196, which is slot 196 of 256. Characters are added as signed bytes.
uint16_t gethash(const Linker& L, const std::string& name) {
    uint16_t h = 0;
    for (size_t i = 0; i < name.size() && i < 10; ++i) h = uint16_t(2 * h + int8_t(name[i]));
    return uint16_t(h % L.HASHSIZE);
}

// The value of the most recently loaded public of that name; false when there is none.
bool findpublic(const Linker& L, std::string_view name, uint32_t& val) {
    std::string key(name);
    for (int i = L.publics[gethash(L, key)]; i >= 0; i = L.publicstore[i].next)
        if (L.publicstore[i].name == name) {
            val = L.publicstore[i].val;
            return true;
        }
    return false;
}

memblock* creatememblock(Linker& L, const std::string* file, uint32_t pos, uint32_t len, uint8_t type) {
    L.memblockcreated = true;
    // A deque does not move its elements when it grows at the end, so the pointers held in
    // L.blocks stay valid.
    L.blockstore.emplace_back();
    memblock* mb = &L.blockstore.back();
    mb->filename = file;
    mb->pos = pos;
    mb->len = len;
    mb->type = type;
    if (type == 0) mb->mem.resize(len);
    // While no error is set, stored blocks do not overlap, so checking the neighbours on both
    // sides is enough. With a block at 0x8000 of 0x100 bytes, a new one at 0x80F0 collides, since
    // the first ends at 0x8100.
    auto next = L.blocks.lower_bound(pos);
    if (next != L.blocks.end()) {
        const memblock* nb = next->second;
        if (nb->pos == pos) {
            say(L, "Error: %s and %s have the same rom position.\n", nb->filename->c_str(), file->c_str());
            L.error = 1;
        } else if (mb->end() > nb->pos) {
            say(L, "Error: %s and %s overlap the same rom position.\n", nb->filename->c_str(), file->c_str());
            L.error = 1;
        }
    }
    if (next != L.blocks.begin()) {
        const memblock* pb = std::prev(next)->second;
        if (pb->end() > pos) {
            say(L, "Error: %s and %s overlap the same rom position.\n", pb->filename->c_str(), file->c_str());
            L.error = 1;
        }
    }
    L.blocks.emplace_hint(next, pos, mb);
    return mb;
}

// The block holding ROM position `rompos`, whatever 32 KB units the block spans.
memblock* findmemblock(Linker& L, uint32_t rompos) {
    auto it = L.blocks.upper_bound(rompos);
    while (it != L.blocks.begin()) {
        --it;
        memblock* b = it->second;
        if (b->pos <= rompos && rompos < b->end()) return b;
        if (b->len) return nullptr;  // blocks do not overlap, so no earlier one can hold it
    }
    return nullptr;
}

// Tries smaller buffers in steps of 2048 until one is accepted; for sizes below 2048 the stream
// keeps its own. Callers use it before any other operation on the stream, as setvbuf requires.
void setbufsize(Linker& L, std::FILE* f) {
    for (int size = L.fillersize < 32767 ? L.fillersize : 32767; size >= 2048; size -= 2048)
        if (std::setvbuf(f, nullptr, _IOFBF, size_t(size)) == 0) return;
}

void loadfile(Linker& L, const std::string& name) {
    std::string full = L.workdir + name;
    if (!ends_with_ci(full, L.cat)) full += L.cat;
    std::FILE* f = open_read(full, "rb");
    if (!f) {
        say(L, "Warning - Cannot Find File - %s.\n", full.c_str());
        L.error = 1;  // the image would lack the object asked for
        return;
    }
    setbufsize(L, f);
    kob::Reader r(f);
    kob::Header h;
    if (!r.read_header(h)) {
        if (r.not_kob()) {
            say(L, "Error: File %s is not KOBJ format.\n", full.c_str());
            L.error = 1;
        } else {
            damaged(L, full, r.error());
        }
        std::fclose(f);
        return;
    }
    if (h.version > kob::VERSION_TESTED_MAX) say(L, "Warning: File: %s is in an untested format.\n", full.c_str());
    ++L.numfiles;
    L.totalblocks += h.numblocks;
    if (L.fileinfo) say(L, "FILE: %-20s -- BLOCKS: %5u -- ", full.c_str(), unsigned(h.numblocks));
    L.filenames.push_back(full);
    const std::string* file = &L.filenames.back();
    unsigned zero = 0;
    try {
        kob::BlockRecord b;
        for (uint16_t i = 0; i < h.numblocks && !L.error; ++i) {
            if (!r.read_block(h, i, b)) {
                if (L.fileinfo) say(L, "\n");
                damaged(L, full, r.error());
                break;
            }
            if (b.length == 0) {
                ++zero;
            } else if (b.imagetype == kob::IMAGE_BINARY) {
                // The binary itself is read later, in splurge; here mem takes the seek low byte
                // first, then the name and a zero.
                memblock* mb = creatememblock(L, file, b.rompos, b.length, kob::IMAGE_BINARY);
                mb->mem = {uint8_t(b.seek), uint8_t(b.seek >> 8)};
                mb->mem.insert(mb->mem.end(), b.name.begin(), b.name.end());
                mb->mem.push_back(0);
            } else {
                // A block of 70000 bytes becomes pieces of 32768, 32768 and 4464 at consecutive
                // positions.
                uint32_t pos = b.rompos, left = b.length;
                while (left) {
                    uint32_t n = left >= PIECE ? PIECE : left;
                    memblock* mb = creatememblock(L, file, pos, n, kob::IMAGE_CODE);
                    if (!r.read_data(mb->mem.data(), n)) {
                        damaged(L, full, r.error());
                        break;
                    }
                    pos += n;
                    left -= n;
                }
            }
        }
        if (!L.error) {
            if (L.fileinfo) say(L, "ZERO BLOCKS: %u\n", zero);
            scanpublics(L, r, file);
            if (!L.error && !L.cb()) loadexterns(L, r, file, h.version);
        }
    } catch (const std::bad_alloc&) {
        memerror(L);
    }
    std::fclose(f);
}
