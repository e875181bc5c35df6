// String variables: STRING, DEFS, STRCPY, SUBSTR, UPPER and LOWER.
//
// The table is a byte sequence of entries, oldest first: name length, name (upper case),
// entry size (declared length + 2), then the text with its 0 byte in declared length + 1 bytes.
#include "asm.h"

namespace {

const char NULLSTRING[] = "string not defined";

uint8_t up(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// For name AB with declared length 5 the entry is 2, A, B, 7 and six text bytes, so the text
// starts at e + 4. Entries are addressed by offset because appending can move the table's bytes.
size_t text_offset(const Assembler& a, size_t e) { return e + 1 + a.strings[e] + 1; }

char* text_of(Assembler& a, size_t e) { return reinterpret_cast<char*>(&a.strings[text_offset(a, e)]); }

// The entry named at p, which a directive stores into: "Invalid string" (a warning) when there
// is none.
size_t existing(Assembler& a, const uint8_t*& p) {
    size_t e = find_string(a, p);
    // The reading position moves past the name before the check. Callers use the result as an
    // index without testing it.
    a.P = const_cast<uint8_t*>(p);
    if (e == SIZE_MAX) ERROR_ROUT(a, Msg::InvalidString);
    return e;
}

void store_text(Assembler& a, size_t e, const char* text, size_t n) {
    // Refused before anything is written, so the old text survives. n leaves out the 0 byte, which
    // has its own place even when n equals the capacity.
    if (n > string_cap(a, e)) ERROR_ROUT(a, Msg::StringTooLong);
    char* t = text_of(a, e);
    std::memmove(t, text, n);
    t[n] = 0;
}

// Formats the rest of a line into the print buffer without printing it.
size_t format_text(Assembler& a, const uint8_t* operand) {
    // The text stays in PRINTBUFFER only until the next formatting, so callers store it at once.
    return format_only(a, operand, a.PRINTBUFFER, PF_BUF);
}

void append_entry(Assembler& a, const char* name, size_t namelen, size_t cap, const char* text, size_t n) {
    a.strings.push_back(uint8_t(namelen));
    a.strings.insert(a.strings.end(), name, name + namelen);
    a.strings.push_back(uint8_t(cap + 2));
    size_t t = a.strings.size();
    a.strings.resize(t + cap + 1, 0);
    std::memcpy(&a.strings[t], text, n);
    a.strings[t + n] = 0;
}

}  // namespace

// Moves p past the name even when nothing matches; an over-long name is consumed whole and
// reported as not found. A name starting with a digit ends at the first non-digit. Accepting '['
// makes NAME[10] read as "NAME[10", which matches no name P_STRING stores, so it reaches the
// declaration code there.
size_t find_string(Assembler& a, const uint8_t*& p) {
    char name[256];
    size_t n = 0;
    if (is_digit(*p)) {
        while (is_digit(*p)) {
            if (n < 256) name[n] = char(*p);
            ++n;
            ++p;
        }
    } else {
        while (is_letter(*p) || is_digit(*p) || *p == '_' || *p == '[') {
            if (n < 256) name[n] = char(up(*p));
            ++n;
            ++p;
        }
    }
    if (n == 0 || n > 255) return SIZE_MAX;
    for (size_t e = 0; e < a.strings.size();) {
        size_t len = a.strings[e];
        if (len == n && std::memcmp(&a.strings[e + 1], name, n) == 0) return e;
        // The size byte counts itself and the text bytes: with name length 2 and size 7 the next
        // entry is 10 bytes on.
        e += 1 + len + a.strings[e + 1 + len];
    }
    return SIZE_MAX;
}

void store_string(Assembler& a, size_t e, const char* text, size_t n) { store_text(a, e, text, n); }

const char* string_text(const Assembler& a, size_t e) {
    if (e == SIZE_MAX) return NULLSTRING;
    return reinterpret_cast<const char*>(&a.strings[text_offset(a, e)]);
}

uint8_t string_cap(const Assembler& a, size_t e) { return uint8_t(a.strings[e + 1 + a.strings[e]] - 2); }

// The name is stored as given, so it must be upper case for find_string to match it. len may be at
// most 253, since len + 2 goes into one byte. Longer text is cut.
void declare_string(Assembler& a, const char* name, size_t len, const char* text) {
    size_t n = std::strlen(text);
    if (n > len) n = len;
    append_entry(a, name, std::strlen(name), len, text, n);
}

void set_file_str(Assembler& a, const char* var, const char* text) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(var);
    size_t e = find_string(a, p);
    if (e == SIZE_MAX) {
        declare_string(a, var, 64, text);
        return;
    }
    size_t n = std::strlen(text);
    // Cut to the capacity the variable already has, where store_text would raise an error.
    if (n > string_cap(a, e)) n = string_cap(a, e);
    char* t = text_of(a, e);
    std::memcpy(t, text, n);
    t[n] = 0;
}

void P_STRING(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    size_t e = find_string(a, p);
    if (e != SIZE_MAX) {
        if (*p != '=') ERROR_ROUT(a, Msg::NoSuchEa);
        size_t n = format_text(a, p + 1);
        store_text(a, e, reinterpret_cast<const char*>(a.PRINTBUFFER), n);
        return;
    }
    // find_string moved its pointer, so the declaration is read again from the start of the name.
    p = a.P;
    if (is_digit(*p) && !a.HEADFLAG) ERROR_ROUT(a, Msg::InvalidString);
    char name[256];
    size_t n = 0;
    while (*p != '[') {
        if (is_separator(*p) || *p == '\n' || *p == 26) ERROR_ROUT(a, Msg::InvalidArray);
        if (n >= 255) ERROR_ROUT(a, Msg::NameTooLong);
        name[n++] = char(up(*p++));
    }
    ++p;
    // 0 stands for "take the length from the initial text", so [] and [0] act alike.
    uint32_t cap = 0;
    if (*p != ']') {
        cap = must_evaluate(a, p);
        if (cap > 253) ERROR_ROUT(a, Msg::MustEvaluate);
        if (*p != ']') ERROR_ROUT(a, Msg::NoSuchEa);
    }
    ++p;
    size_t len = 0;
    bool initial = *p == '=';
    if (initial) len = format_text(a, p + 1);
    // NAME[]=abc gets capacity 3 and NAME[] gets 1, while NAME[2]=abc is refused because 3 exceeds
    // 2.
    size_t counted = initial ? len : 1;
    if (cap == 0) cap = uint32_t(counted);
    if (counted > cap) ERROR_ROUT(a, Msg::InvalidArray);
    append_entry(a, name, n, cap, reinterpret_cast<const char*>(a.PRINTBUFFER), len);
}

void P_DEFS(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    if (*p == '$') ++p;
    size_t e = existing(a, p);
    if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
    size_t n = format_text(a, p + 1);
    store_text(a, e, reinterpret_cast<const char*>(a.PRINTBUFFER), n);
}

void P_STRCPY(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    size_t dest = find_string(a, p);
    if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
    ++p;
    size_t src = find_string(a, p);
    a.P = const_cast<uint8_t*>(p);
    if (dest == SIZE_MAX) ERROR_ROUT(a, Msg::InvalidString);
    // An undefined source is no error: the 18 characters of NULLSTRING are copied, which a
    // destination shorter than that refuses.
    const char* t = string_text(a, src);
    char copy[256];
    size_t n = std::strlen(t);
    std::memcpy(copy, t, n);
    store_text(a, dest, copy, n);
}

void P_SUBSTR(Assembler& a) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    // Only the low 16 bits count, taken as signed: 0xFFFD is -3.
    int32_t start = int16_t(must_evaluate(a, p) & 0xFFFF);
    char fill = ' ';
    if (*p == '[') {
        fill = char(p[1]);
        if (p[2] != ']') ERROR_ROUT(a, Msg::NoSuchEa);
        p += 3;
    }
    if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
    ++p;
    uint32_t len = 150;
    if (*p != ',') len = must_evaluate(a, p) & 0xFFFF;
    if (*p != ',') ERROR_ROUT(a, Msg::NoSuchEa);
    ++p;
    size_t e = existing(a, p);
    const char* text = string_text(a, e);
    size_t tlen = std::strlen(text);
    size_t cap = string_cap(a, e);
    char out[512];
    size_t n = 0;
    if (start < 0) {
        // Limits the padding before out is filled: for a declared length of 253, padding and text
        // need at most 253 + 253 = 506 of its 512 bytes.
        if (size_t(-start) > cap) ERROR_ROUT(a, Msg::StringTooLong);
        for (int32_t i = 0; i < -start; ++i) out[n++] = fill;
        start = 0;
    }
    // len counts text characters, not padding: HELLO with start -2 and length 3 gives two fill
    // characters and HEL. A start past the end gives an empty string.
    for (size_t i = size_t(start), k = 0; i < tlen && k < len; ++i, ++k) out[n++] = text[i];
    store_text(a, e, out, n);
}

namespace {

void change_case(Assembler& a, bool upper) {
    skip_blanks(a);
    const uint8_t* p = a.P;
    size_t e = existing(a, p);
    // Works in place without a capacity check, since the length never changes.
    for (char* t = text_of(a, e); *t; ++t) {
        if (upper && *t >= 'a' && *t <= 'z') *t = char(*t - 32);
        if (!upper && *t >= 'A' && *t <= 'Z') *t = char(*t + 32);
    }
}

}  // namespace

void P_UPPER(Assembler& a) { change_case(a, true); }
void P_LOWER(Assembler& a) { change_case(a, false); }
