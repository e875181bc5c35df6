// The symbol table: records in hash chains of creation order, local labels scoped to the current
// parent, and the directives EQU, EQUR, =, LOCAL, PUBLIC and EXTERN.
#include <array>
#include <cstdint>
#include <cstring>

#include "asm.h"

namespace {

constexpr std::array<uint8_t, 256> make_endaddsym() {
    std::array<uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = uint8_t(c), t[c + 32] = uint8_t(c);
    for (int c = '0'; c <= '9'; ++c) t[c] = uint8_t(c);
    t['.'] = '.';
    t['_'] = '_';
    t['\\'] = '\\';
    t['`'] = '`';
    t[127] = 127;
    for (int c = 1; c <= 8; ++c) t[c] = uint8_t(c);
    t[0x0B] = 0x0B;
    for (int c = 0x0E; c <= 0x1A; ++c) t[c] = uint8_t(c);
    for (int c = 0x1C; c <= 0x1F; ++c) t[c] = uint8_t(c);
    return t;
}

constexpr std::array<uint8_t, 256> make_call_name_char() {
    std::array<uint8_t, 256> t = make_endaddsym();
    t['.'] = 0;
    return t;
}

constexpr std::array<uint8_t, 256> make_folded() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
}

}  // namespace

// The name-character tables of asm.h.
constexpr std::array<uint8_t, 256> ENDADDSYM = make_endaddsym();
constexpr std::array<uint8_t, 256> FOLDED = make_folded();
constexpr std::array<uint8_t, 256> CALL_NAME_CHAR = make_call_name_char();

unsigned hash_name(const char* name, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) h = 2 * (h + uint8_t(name[i]));
    return (h >> 2) & 1023;
}

void read_long_name(Assembler& a, const uint8_t*& pos, NameKey& k, const uint8_t* more) {
    const uint8_t* p = pos;
    size_t n = 8;
    for (uint8_t c; (c = more[p[n]]) != 0; ++n)
        if (n < size_t(MAX_NAME)) k.text[n] = char(c);
    pos = p + n;
    if (n > size_t(MAX_NAME)) ERROR_ROUT(a, Msg::NameTooLong);
    k.text[n] = 0;
    uint32_t hash = name_head_hash(name_head(k));
    for (size_t i = 8; i < n; ++i) hash = (hash ^ uint8_t(k.text[i])) * 16777619u;
    k.n = n;
    k.len = uint8_t(n + 1);
    k.hash = hash;
}

namespace {

// The stored name of a record against a name read (of the same length), eight characters at a
// time: both are followed by NAME_SLACK readable bytes, and the bytes after the name are shifted
// out of the last word.
bool same_name(const char* stored, const NameKey& k) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const char* t = k.text;
    for (size_t n = k.n;; n -= 8, stored += 8, t += 8) {
        uint64_t x, y;
        std::memcpy(&x, stored, 8);
        std::memcpy(&y, t, 8);
        if (n <= 8) return ((x ^ y) << (64 - 8 * n)) == 0;  // a name has at least one character
        if (x != y) return false;
    }
#else
    for (size_t i = 0; i < k.n; ++i)
        if (stored[i] != k.text[i]) return false;
    return true;
#endif
}

uint32_t index_hash(uint32_t name_hash, uint32_t parent) {
    uint64_t x = uint64_t(name_hash) ^ (uint64_t(parent) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 29;
    return uint32_t(x) | 1u;  // never 0, which marks a free slot
}

// Whether the record is in the lookup index: every record but the local labels of a parent
// that has few of them.
bool indexed(const Assembler& a, const Symbol& s) {
    return !s.parent || a.syms[s.parent].locals > LOCAL_CHAIN_MAX;
}

// The first place of a lookup hash in a table (its lowest bit is always set).
size_t home(uint32_t hk) { return hk >> 1; }

// The filter of the large index: two bits of a word per lookup hash.  A clear bit proves that
// no record of the hash is there.
uint64_t filter_bits(uint32_t hk) {
    uint32_t m = hk * 0x9E3779B1u;
    return (uint64_t(1) << (m >> 20 & 63)) | (uint64_t(1) << (m >> 26));
}
uint64_t& filter_word(Assembler& a, uint32_t hk) { return a.index_filter[home(hk) & (a.index_filter.size() - 1)]; }
bool old_may_hold(Assembler& a, uint32_t hk) {
    if (a.index_filter.empty()) return false;
    uint64_t bits = filter_bits(hk);
    return (filter_word(a, hk) & bits) == bits;
}

// The large index and its filter as the moves into them see them: their places held where a
// store into the tables cannot be taken to change them.  The places of a move are far apart in
// tables far larger than the caches: each is fetched a few moves ahead.
struct OldIndex {
    IndexSlot* slots;
    size_t mask;
    uint64_t* filter;
    size_t filter_mask;

    explicit OldIndex(Assembler& a)
        : slots(a.index.begin()), mask(a.index.size() - 1), filter(a.index_filter.begin()),
          filter_mask(a.index_filter.size() - 1) {}
    void fetch(uint32_t hk) const {
        __builtin_prefetch(&slots[home(hk) & mask], 1);
        __builtin_prefetch(&filter[home(hk) & filter_mask], 1);
    }
    void insert(uint32_t rec, uint32_t hk) const {
        size_t i = home(hk) & mask;
        while (slots[i].rec) i = (i + 1) & mask;
        slots[i] = {hk, rec};
        filter[home(hk) & filter_mask] |= filter_bits(hk);
    }
};

void young_clear(Assembler& a) {
    if (!a.young_count) return;
    for (IndexSlot& s : a.young) s = IndexSlot{};
    a.young_count = 0;
}

// Rebuilds the large index with `cap` slots from all records in creation order, so that equal
// keys keep their order; the young index is then empty.
void index_rebuild(Assembler& a, size_t cap) {
    a.index.assign_zeroed(cap, true);
    a.index_filter.assign_zeroed(cap / 32, false);  // 2 bits of filter per slot
    a.index_count = 0;
    young_clear(a);
    OldIndex old(a);
    uint32_t end = uint32_t(a.syms.size());
    for (uint32_t r = 1; r < end; ++r) {
        if (r + 16 < end) old.fetch(a.syms[r + 16].key);
        if (indexed(a, a.syms[r])) {
            old.insert(r, a.syms[r].key);
            a.index_count++;
        }
    }
}

// Moves the young records into the large index, which stays at most half full; when it must
// grow it is rebuilt with all of them.
void young_flush(Assembler& a) {
    size_t need = a.index_count + a.young_count;
    if (2 * need > a.index.size()) {
        size_t cap = a.index.empty() ? 4096 : a.index.size() * 2;
        while (2 * need > cap) cap *= 2;
        index_rebuild(a, cap);
        return;
    }
    constexpr size_t AHEAD = 24;
    OldIndex old(a);
    const Symbol* syms = a.syms.begin();
    size_t n = a.young_count;
    for (size_t i = 0; i < n; ++i) {
        if (i + AHEAD < n) old.fetch(syms[a.young_recs[i + AHEAD]].key);
        uint32_t rec = a.young_recs[i];
        old.insert(rec, syms[rec].key);
    }
    a.index_count += n;
    young_clear(a);
}

// Enters `n` records that have just become indexed (in creation order): into the young index,
// which is emptied into the large one when it is half full.
void index_add(Assembler& a, const uint32_t* recs, size_t n) {
    constexpr size_t mask = YOUNG_SIZE - 1;
    for (size_t j = 0; j < n; ++j) {
        if (a.young_count == YOUNG_SIZE / 2) young_flush(a);
        uint32_t rec = recs[j], hk = a.syms[rec].key;
        size_t i = home(hk) & mask;
        while (a.young[i].rec) i = (i + 1) & mask;
        a.young[i] = {hk, rec};
        a.young_recs[a.young_count++] = rec;
    }
}

template <class Match>
uint32_t table_find(const IndexSlot* t, size_t mask, const Assembler& a, uint32_t hk, Match match) {
    for (size_t i = home(hk) & mask; t[i].rec; i = (i + 1) & mask)
        if (t[i].hash == hk && match(a.syms[t[i].rec])) return t[i].rec;
    return 0;
}

// The first record of the key that matches: the large index holds only records older than
// those of the young one.
template <class Match>
uint32_t index_find(Assembler& a, uint32_t hk, Match match) {
    if (old_may_hold(a, hk)) {
        uint32_t r = table_find(a.index.begin(), a.index.size() - 1, a, hk, match);
        if (r) return r;
    }
    return table_find(a.young, YOUNG_SIZE - 1, a, hk, match);
}

template <class Match>
[[gnu::noinline]] uint32_t recent_miss(Assembler& a, IndexSlot& slot, uint32_t hk, Match match) {
    uint32_t r = index_find(a, hk, match);
    if (r) slot = {hk, r};
    return r;
}

// The same through the cache of recent records.  A cached record is the first of its key that
// matched (a label of a name or parent never moves to another record, and a record that stops
// matching, a label turned into a macro, fails the check and the index is asked again), so
// the answer is the index's.  Not for macros: a label turned into a macro would be a later
// definition cached in front of the first one.
// The hit is tested where the lookup is made, without a frame of its own; the rest is a call.
template <class Match>
inline uint32_t recent_find(Assembler& a, uint32_t hk, Match match) {
    IndexSlot& slot = a.recent[home(hk) & (RECENT_SIZE - 1)];
    if (slot.hash == hk && slot.rec && match(a.syms[slot.rec])) return slot.rec;
    return recent_miss(a, slot, hk, match);
}

}  // namespace

void expect_names(Assembler& a, uint64_t text_bytes) {
    // About one indexed name per 128 bytes of text, as ordinary sources hold; a source with more
    // grows the index as it goes.
    uint64_t names = text_bytes / 128;
    size_t cap = 4096;
    while (cap < 2 * names && cap < (size_t(1) << 24)) cap *= 2;
    if (cap > a.index.size()) index_rebuild(a, cap);
}

namespace {

bool is_global_label(const Symbol& s, const NameKey& k) {
    return s.len == k.len && (s.flags & SF_SYMBOL) && !s.parent && same_name(s.name, k);
}

ShortName& short_slot(Assembler& a, const NameKey& k) { return a.short_names[k.hash & (SHORT_NAMES - 1)]; }

// The name and its 0, copied a word at a time into room for them and NAME_SLACK bytes more.
void copy_name(char* d, const NameKey& k) {
    size_t n = k.n;  // read once: the stores may be taken to change it
    for (size_t i = 0; i <= n; i += 8) std::memcpy(d + i, k.text + i, 8);
}

}  // namespace

const char* store_name(Assembler& a, const NameKey& k) {
    char* d = a.symtext.reserve(k.n + 1 + NAME_SLACK);
    copy_name(d, k);
    a.symtext.commit(k.n + 1);
    return d;
}

// A global label of at most eight characters is looked up in the cache of short names first
// (find_global): the name is the whole key, and a record there is the first of its name that is
// a label (one is made only when the lookup of its name failed, and the one record that stops
// being a label, a MACRO line's, leaves the cache), so a hit is the answer.
uint32_t find_global_miss(Assembler& a, const NameKey& k) {
    auto match = [&](const Symbol& s) { return is_global_label(s, k); };
    if (k.n > 8) return recent_find(a, index_hash(k.hash, 0), match);
    uint32_t r = index_find(a, index_hash(k.hash, 0), match);
    if (r) short_slot(a, k) = {name_head(k), r};
    return r;
}

void label_to_macro(Assembler& a, uint32_t r, const NameKey& k) {
    a.syms[r].flags = SF_MACRO;
    if (k.n <= 8 && short_slot(a, k).rec == r) short_slot(a, k) = ShortName{};
}

uint32_t find_macro(Assembler& a, const NameKey& k) {
    return index_find(a, index_hash(k.hash, 0), [&](const Symbol& s) {
        return s.len == k.len && (s.flags & SF_MACRO) && !s.parent && same_name(s.name, k);
    });
}

// A parent's local labels are few and looked up only while it is the current parent: the walk
// of its chain reads records that were made a moment ago, where a lookup in the index of all
// records would wait for memory, above all for a name that does not exist yet.
uint32_t find_local(Assembler& a, const NameKey& k) {
    if (!a.PARENTPTR) return 0;
    uint32_t hk = index_hash(k.hash, a.PARENTPTR);
    const Symbol& parent = a.syms[a.PARENTPTR];
    if (parent.locals > LOCAL_CHAIN_MAX) {
        return recent_find(a, hk, [&](const Symbol& s) {
            return s.len == k.len && s.parent == a.PARENTPTR && same_name(s.name, k);
        });
    }
    // The chain runs from the newest; the index would answer with the oldest that matches.
    uint32_t found = 0;
    for (uint32_t r = parent.chain; r; r = a.syms[r].chain) {
        const Symbol& s = a.syms[r];
        if (s.key == hk && s.len == k.len && same_name(s.name, k)) found = r;
    }
    return found;
}

namespace {

// One local label too many for the walk: all of the parent's, `newest` the last, join the index.
[[gnu::noinline]] void index_parent_locals(Assembler& a, uint32_t newest) {
    uint32_t all[LOCAL_CHAIN_MAX + 1];
    size_t n = LOCAL_CHAIN_MAX + 1;
    for (uint32_t r = newest; r; r = a.syms[r].chain) all[--n] = r;
    index_add(a, all, LOCAL_CHAIN_MAX + 1);
}

}  // namespace

uint32_t new_record(Assembler& a, const NameKey& k, const char* stored, uint8_t flags, uint32_t value,
                    uint32_t parent) {
    uint32_t idx = uint32_t(a.syms.size());
    uint32_t key = index_hash(k.hash, parent);
    Symbol& s = a.syms.append();
    s.flags = flags;
    s.len = k.len;
    s.name = stored;
    s.value = value;
    s.parent = parent;
    s.key = key;
    if (parent) {
        Symbol& p = a.syms[parent];
        a.syms[idx].chain = p.chain;
        p.chain = idx;
        if (p.locals < 0xFFFF) p.locals++;
        if (p.locals <= LOCAL_CHAIN_MAX) return idx;
        if (p.locals == LOCAL_CHAIN_MAX + 1) {
            index_parent_locals(a, idx);
            return idx;  // not cached: the first lookup through the index will be
        }
    }
    index_add(a, &idx, 1);
    // Made after a lookup failed: the first of its key (a macro entry is no label: left out).
    if (!(flags & SF_SYMBOL)) return idx;
    if (!parent && k.n <= 8) short_slot(a, k) = {name_head(k), idx};
    else a.recent[home(key) & (RECENT_SIZE - 1)] = {key, idx};
    return idx;
}

void link_buckets(Assembler& a) {
    // Only the listings walk the buckets: the chains are made once, at the end, in creation
    // order.  A local label's text may have been overwritten by a later parent's, which puts
    // it in another bucket; local labels are never listed.
    if (a.buckets_linked) return;
    a.buckets_linked = true;
    uint32_t tail[1024] = {0};
    for (uint32_t r = 1; r < a.syms.size(); ++r) {
        Symbol& s = a.syms[r];
        unsigned bucket = hash_name(s.name, s.len - 1u);
        s.next = 0;
        if (tail[bucket]) a.syms[tail[bucket]].next = r;
        else a.HASHTABLE[bucket] = r;
        tail[bucket] = r;
    }
}

uint32_t ADDSYMBOL(Assembler& a, const uint8_t*& p, bool extern_mode) {
    NameKey k;
    bool local = *p == '.';
    read_name(a, p, k);
    if (local) {
        uint32_t r = find_local(a, k);
        if (!r) {
            char* stored = a.LOCALTXT + a.LOCSYMTXPTR;
            copy_name(stored, k);
            a.LOCSYMTXPTR += k.n + 1;
            r = new_record(a, k, stored, SF_SYMBOL | SF_LOCAL, a.PCADDR, a.PARENTPTR);
            a.LASTSYMPTR = r;
            a.stmt_has_label = true;
            a.label_was_global = false;
            a.SYMBOLS++;
            if (a.LOCSYMTXPTR >= LOCALTXT_SIZE) fatal(a, Msg::OutOfLocal);
            return r;
        }
        Symbol& s = a.syms[r];
        if (s.flags & SF_SET) {
            a.LASTSYMPTR = r;
            a.stmt_has_label = true;
            a.label_was_global = false;
        } else if (s.flags & SF_UNDEF) {
            s.flags = SF_SYMBOL | SF_LOCAL;
            s.value = a.PCADDR;
            a.LASTSYMPTR = r;
            a.stmt_has_label = true;
            a.label_was_global = false;
            a.SYMBOLS++;
        } else {
            a.ASSEMFLAGS |= 1;
        }
        return r;
    }
    a.OLDPARENTPTR = a.PARENTPTR;
    a.OLDLOCSYMTX = a.LOCSYMTXPTR;
    uint32_t r = find_global(a, k);
    if (!r) {
        r = new_record(a, k, store_name(a, k), SF_SYMBOL, a.PCADDR, 0);
        a.PARENTPTR = r;
        a.LASTSYMPTR = r;
        a.stmt_has_label = true;
        a.label_was_global = true;
        a.SYMBOLS++;
        a.LOCSYMTXPTR = 0;
        return r;
    }
    Symbol& s = a.syms[r];
    if (s.flags & SF_SET) {
        a.LASTSYMPTR = r;
        a.stmt_has_label = true;
        a.label_was_global = false;  // a redefinable symbol never becomes a parent
    } else if ((s.flags & SF_UNDEF) && !extern_mode) {
        s.flags = uint8_t((s.flags & SF_PUBLIC) | SF_SYMBOL);
        s.value = a.PCADDR;
        a.PARENTPTR = r;
        a.LASTSYMPTR = r;
        a.stmt_has_label = true;
        a.label_was_global = true;
        a.SYMBOLS++;
        // A new parent has its own local label space, also when it was used before it was
        // defined; otherwise local names would pile up behind every forward-referenced label.
        a.LOCSYMTXPTR = 0;
    } else {
        a.ASSEMFLAGS |= 1;
    }
    return r;
}

void restore_parent(Assembler& a) {
    if (!a.label_was_global) return;
    a.PARENTPTR = a.OLDPARENTPTR;
    a.LOCSYMTXPTR = a.OLDLOCSYMTX;
    a.label_was_global = false;
}

void define_predefined(Assembler& a, const char* name, uint32_t value, uint8_t flags) {
    std::string text = std::string(name) + "\t";
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.c_str());
    uint32_t r = ADDSYMBOL(a, p);
    a.syms[r].value = value;
    a.syms[r].flags = flags;
}

namespace {

// EQU, EQUR and =: the label takes the value of the expression.
void equate(Assembler& a, bool equr, bool set) {
    if (a.ASSEMFLAGS & 1) return;
    if (!a.stmt_has_label) ERROR_ROUT(a, Msg::NeedLabel);
    uint32_t rec = a.LASTSYMPTR;
    if (!equr) restore_parent(a);
    skip_blanks(a);
    const uint8_t* p = a.P;
    uint32_t v = must_evaluate(a, p);
    a.P = const_cast<uint8_t*>(p);
    if (equr) restore_parent(a);
    Symbol& s = a.syms[rec];
    s.value = v;
    if (equr) s.flags = SF_SYMBOL | SF_SET;
    else if (set) s.flags |= SF_SET;
}

}  // namespace

void P_EQU(Assembler& a) { equate(a, false, false); }
void P_EQUR(Assembler& a) { equate(a, true, false); }
void P_SET(Assembler& a) { equate(a, false, true); }

void P_LOCAL(Assembler& a) {
    if (a.ASSEMFLAGS & 1) return;
    if (!a.stmt_has_label || a.label_was_global || !a.syms[a.LASTSYMPTR].parent) ERROR_ROUT(a, Msg::NeedLabel);
    const Symbol& local = a.syms[a.LASTSYMPTR];
    std::string text = a.PARENTPTR ? a.syms[a.PARENTPTR].name : "";
    text.append(local.name, local.len - 1u);
    text += '\t';
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.c_str());
    ADDSYMBOL(a, p);
    restore_parent(a);
}

namespace {

// One name of a PUBLIC or EXTERN list, entered through ADDSYMBOL; the reading position moves
// past it.  Local names are refused with `local_msg`.
uint32_t list_name(Assembler& a, Msg local_msg, bool extern_mode) {
    const uint8_t* p = a.P;
    if (*p == '.') ERROR_ROUT(a, local_msg);
    if (!(ENDADDSYM[*p] || *p == '{' || *p == '|' || *p == '}' || *p == '~')) ERROR_ROUT(a, Msg::IllegalChar);
    uint32_t r = ADDSYMBOL(a, p, extern_mode);
    a.P = const_cast<uint8_t*>(p);
    return r;
}

// After a name of a list: a "," continues it.
bool more_names(Assembler& a) {
    if (*a.P != ',') return false;
    ++a.P;
    return true;
}

}  // namespace

void P_PUBLIC(Assembler& a) {
    skip_blanks(a);
    do {
        uint32_t r = list_name(a, Msg::NoPublicLocal, false);
        a.public_marks++;
        if (!(a.ASSEMFLAGS & 1)) {
            a.syms[r].flags = SF_PUBLIC | SF_UNDEF | SF_SYMBOL;
        } else {
            if (a.syms[r].flags & SF_EXTERN) ERROR_ROUT(a, Msg::PublicIsExtern);
            a.syms[r].flags |= SF_PUBLIC;
            a.ASSEMFLAGS &= uint8_t(~1);
        }
    } while (more_names(a));
}

void P_EXTERN(Assembler& a) {
    skip_blanks(a);
    do {
        uint32_t r = list_name(a, Msg::NoExternLocal, true);
        if (a.ASSEMFLAGS & 1) ERROR_ROUT(a, Msg::ExternIsPublic);
        a.syms[r].flags = SF_EXTERN | SF_SYMBOL;
    } while (more_names(a));
}
