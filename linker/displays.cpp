#include <algorithm>
#include <cstring>

#include "linker.h"

namespace {

constexpr uint32_t UNIT = 1024;  // ROM bytes per character of the layout map
constexpr unsigned LINE_UNITS = 32;

// The layout map being drawn: the current line and the object names it has reached.
struct Layout {
    unsigned count = 0;          // characters on the current line
    std::string names;           // the name list, ", " after every name
    size_t lastpos = 0;          // where the most recent name starts in `names`
    bool appended = false;       // names were added since the last line ended
    bool fresh = false;          // the next name starts the list again
};

void outputit(Linker& L, Layout& lay, uint64_t position, char c) {
    if (lay.count == 0) say(L, "%2d:<", int(position / PIECE));
    say(L, "%c", c);
    if (++lay.count < LINE_UNITS) return;
    if (lay.appended && lay.names.size() >= 2) lay.names.resize(lay.names.size() - 2);
    say(L, "> %s.\n", lay.names.c_str());
    lay.count = 0;
    lay.appended = false;
    lay.fresh = true;
}

void add_name(Layout& lay, const std::string& name) {
    if (lay.names.compare(lay.lastpos, name.size(), name) == 0) return;
    if (lay.fresh) {
        lay.names.clear();
        lay.fresh = false;
    }
    lay.lastpos = lay.names.size();
    lay.names += name;
    lay.names += ", ";
    lay.appended = true;
}

}  // namespace

void displaymem(Linker& L) {
    say(L, "\nMemory block positions and sizes:\n");
    for (auto it = L.blocks.begin(); it != L.blocks.end() && !L.cb() && !L.error; ++it) {
        const memblock& b = *it->second;
        auto nx = std::next(it);
        // The last block has no neighbour to measure a gap against.
        int16_t gap = 0;
        if (nx != L.blocks.end()) gap = int16_t(uint16_t(nx->second->pos) - uint16_t(b.pos + b.len));
        if (b.len)
            say(L, "FILE: %-15s -- ROMPOS: %2d:%4x -- LENGTH: %-4lx -- GAP: %-6d %c\n", b.filename->c_str(),
                int(b.pos / PIECE), unsigned(b.pos & 0xFFFF), (unsigned long)b.len, int(gap), gap < 0 ? '*' : ' ');
    }
    say(L, "\n");
}

void displaysyms(Linker& L) {
    say(L, "\nPublic Symbols Defined:\n");
    std::vector<const public_sym*> all;
    all.reserve(L.publicstore.size());
    for (int head : L.publics)
        for (int i = head; i >= 0; i = L.publicstore[i].next) all.push_back(&L.publicstore[i]);
    // Byte order of the names, upper case before lower case.
    auto sortrou = [](const public_sym* a, const public_sym* b) {
        return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(), b->name.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    };
    std::stable_sort(all.begin(), all.end(), sortrou);
    for (const public_sym* p : all) {
        if (L.cb()) break;
        say(L, "FILE: %-15s -- SYMBOL: %-20s -- VALUE: %8lx\n", p->filename->c_str(), p->name.c_str(),
            (unsigned long)p->val);
    }
    say(L, "\n");
}

void displaylayout(Linker& L) {
    say(L, "\n    ----ROM LAYOUT (* = 1K USED)----\n");
    Layout lay;
    uint64_t P = 0;
    auto it = L.blocks.begin();
    while (!L.cb() && !L.error) {
        if (it != L.blocks.end() && it->second->end() <= P) ++it;
        if (it == L.blocks.end()) break;
        const memblock& b = *it->second;
        uint64_t bunit = b.pos / UNIT;
        for (uint64_t u = P / UNIT, at = P; u < bunit; ++u, at += UNIT) outputit(L, lay, at, '.');
        P = b.end();
        add_name(lay, *b.filename);
        for (uint64_t u = bunit, at = b.pos; u < P / UNIT; ++u, at += UNIT) outputit(L, lay, at, '*');
        if (P >= L.romlayout) break;
    }
    for (uint64_t at = P; lay.count; at += UNIT) outputit(L, lay, at, '.');
    say(L, "    --------------------------------\n");
}
