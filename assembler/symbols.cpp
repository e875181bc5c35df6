// The symbol table: records in hash chains of creation order, local labels scoped to the current
// parent, and the directives EQU, EQUR, =, LOCAL, PUBLIC and EXTERN.
#include <array>

#include "asm.h"

namespace {

// ENDADDSYM: the folded character, or 0 where the character ends a name.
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
constexpr std::array<uint8_t, 256> ENDADDSYM = make_endaddsym();

uint8_t fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

}  // namespace

unsigned hash_name(const char* name, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) h = 2 * (h + uint8_t(name[i]));
    return (h >> 2) & 1023;
}

size_t read_name(Assembler& a, const uint8_t*& p, char* dst, unsigned& bucket) {
    // The first character is taken without the name-character test.
    uint8_t c = fold(*p++);
    uint32_t h = 2u * c;
    size_t n = 0;
    dst[n++] = char(c);
    while ((c = ENDADDSYM[*p]) != 0) {
        ++p;
        if (n < size_t(MAX_NAME)) dst[n] = char(c);
        ++n;
        h = 2 * (h + c);
    }
    if (n > size_t(MAX_NAME)) ERROR_ROUT(a, Msg::NameTooLong);
    dst[n] = 0;
    bucket = (h >> 2) & 1023;
    return n;
}

uint32_t find_global(Assembler& a, const char* name, uint8_t len, unsigned bucket) {
    for (uint32_t i = a.HASHTABLE[bucket]; i; i = a.syms[i].next) {
        const Symbol& s = a.syms[i];
        if (s.len == len && (s.flags & SF_SYMBOL) && !s.parent && std::memcmp(s.name, name, len - 1u) == 0) return i;
    }
    return 0;
}

uint32_t find_local(Assembler& a, const char* name, uint8_t len, unsigned bucket) {
    for (uint32_t i = a.HASHTABLE[bucket]; i; i = a.syms[i].next) {
        const Symbol& s = a.syms[i];
        if (s.len == len && s.parent && s.parent == a.PARENTPTR && std::memcmp(s.name, name, len - 1u) == 0)
            return i;
    }
    return 0;
}

uint32_t new_record(Assembler& a, const char* name, uint8_t len, unsigned bucket, uint8_t flags, uint32_t value,
                    const char* parent) {
    Symbol s;
    s.flags = flags;
    s.len = len;
    s.name = name;
    s.value = value;
    s.parent = parent;
    a.syms.push_back(s);
    uint32_t idx = uint32_t(a.syms.size() - 1);
    if (a.hash_tail[bucket]) a.syms[a.hash_tail[bucket]].next = idx;
    else a.HASHTABLE[bucket] = idx;
    a.hash_tail[bucket] = idx;
    return idx;
}

uint32_t ADDSYMBOL(Assembler& a, const uint8_t*& p, bool extern_mode) {
    char name[MAX_NAME + 2];
    unsigned bucket;
    bool local = *p == '.';
    size_t n = read_name(a, p, name, bucket);
    uint8_t len = uint8_t(n + 1);
    if (local) {
        uint32_t r = find_local(a, name, len, bucket);
        if (!r) {
            char* stored = a.LOCALTXT + a.LOCSYMTXPTR;
            std::memcpy(stored, name, n + 1);
            a.LOCSYMTXPTR += n + 1;
            r = new_record(a, stored, len, bucket, SF_SYMBOL | SF_LOCAL, a.PCADDR, a.PARENTPTR);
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
    uint32_t r = find_global(a, name, len, bucket);
    if (!r) {
        const char* stored = a.symtext.store(name, n);
        r = new_record(a, stored, len, bucket, SF_SYMBOL, a.PCADDR, nullptr);
        a.PARENTPTR = stored;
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
        a.PARENTPTR = s.name;
        a.LASTSYMPTR = r;
        a.stmt_has_label = true;
        a.label_was_global = true;
        a.SYMBOLS++;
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
    std::string text = a.PARENTPTR ? a.PARENTPTR : "";
    text.append(local.name, local.len - 1u);
    text += '\t';
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.c_str());
    ADDSYMBOL(a, p);
    restore_parent(a);
}

void P_PUBLIC(Assembler& a) {
    skip_blanks(a);
    for (;;) {
        const uint8_t* p = a.P;
        if (*p == '.') ERROR_ROUT(a, Msg::NoPublicLocal);
        if (!(ENDADDSYM[*p] || *p == '{' || *p == '|' || *p == '}' || *p == '~')) ERROR_ROUT(a, Msg::IllegalChar);
        uint32_t r = ADDSYMBOL(a, p);
        a.P = const_cast<uint8_t*>(p);
        if (!(a.ASSEMFLAGS & 1)) {
            a.syms[r].flags = SF_PUBLIC | SF_UNDEF | SF_SYMBOL;
        } else {
            if (a.syms[r].flags & SF_EXTERN) ERROR_ROUT(a, Msg::PublicIsExtern);
            a.syms[r].flags |= SF_PUBLIC;
            a.ASSEMFLAGS &= uint8_t(~1);
        }
        if (*a.P != ',') return;
        ++a.P;
    }
}

void P_EXTERN(Assembler& a) {
    skip_blanks(a);
    for (;;) {
        const uint8_t* p = a.P;
        if (*p == '.') ERROR_ROUT(a, Msg::NoExternLocal);
        if (!(ENDADDSYM[*p] || *p == '{' || *p == '|' || *p == '}' || *p == '~')) ERROR_ROUT(a, Msg::IllegalChar);
        uint32_t r = ADDSYMBOL(a, p, true);
        a.P = const_cast<uint8_t*>(p);
        if (a.ASSEMFLAGS & 1) ERROR_ROUT(a, Msg::ExternIsPublic);
        a.syms[r].flags = SF_EXTERN | SF_SYMBOL;
        if (*a.P != ',') return;
        ++a.P;
    }
}
