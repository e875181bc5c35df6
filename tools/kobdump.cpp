// kobdump: prints a linkable object file (".KOB") in readable form.
//
//   kobdump FILE       dump FILE to standard output, exit status 0
//   kobdump -h         this usage text on standard output, exit status 0
//   (anything else)    usage text on standard error, exit status 2
//
// A damaged file is refused as a whole: nothing goes to standard output, one line
// "kobdump: FILE: <what is wrong>" goes to standard error, and the exit status is 1.  The
// same happens when FILE cannot be read.  FILE may be any readable regular file or a pipe of at
// most 256 MB; a folder or a device is refused.
//
// Output format.  Lines end in LF.  Each line is a keyword followed by its values, separated by
// single blanks; lines belonging to a block, a public, a source-file name or an extern record are
// indented by two blanks.  Positions and values are hexadecimal with "0x" and a fixed number of
// digits; counts, lengths and line numbers are decimal.
//
//   version 0x0101                 header: format version
//   blocks 2                       header: number of block records
//   block 1                        one record per block, numbered from 1
//     rompos 0x00008000            ROM position of the block's first byte
//     length 18                    bytes the block occupies in the ROM
//     kind code                    "code" (also every block of a version below 0x0101) ...
//     data 0x00008000 A9 01 8D ..  ... followed by its bytes, 16 to a row, each row headed by
//                                  the ROM position of its first byte (none for length 0)
//   block 2
//     rompos 0x00010000
//     length 256
//     kind binary                  an included binary ...
//     seek 0x0010                  ... the offset of its first byte in the included file
//     file "gfx/tiles.bin"         ... and that file's name as written in the source
//   publics 1                      number of public records
//     public START 0x00008000      name and value
//   files 1                        version 0x0102 and later only: the source-file name list
//     file "main.asm"
//   externs 1                      number of extern records
//   extern 1                       one per record, numbered from 1
//     names PLAYER SPEED           the name list, in the order of the record
//     line 12                      source line of the reference
//     tokens 0080 00000000 0C81 00000001 0000
//                                  the token list as numbers: leading word, then operand and
//                                  operator word alternately, through the end word
//     expr PLAYER+SPEED            the token list written back in source syntax
//     mempos 0x00008003            ROM position of the instruction or data item to patch
//     patch 0x02 FR_DOWORD         patch kind: its number and its name, "ignored" for 0x64 or
//                                  "unknown"
//   trailing 3                     only when bytes follow the 0 byte that ends the extern
//                                  section, or a one-byte section is not 0 (the linker takes it
//                                  as empty): the count of bytes the linker does not read
//
// The sections always appear in this order, each count line even when it is 0; "files" appears
// for every object of version 0x0102 or later, also when the file ends after its publics.
//
// Names are printed as they are stored, except that a byte below 0x20 or above 0x7E and a
// double quote are written \xHH, and so are a blank and a backslash in a symbol name.  File
// names are enclosed in double quotes; a blank stands as it is there and a backslash is \\.
//
// The expression is written so that assembling it gives back the same token list (apart from
// the unused high half of a reference operand): operands 0 to 9 in decimal, others as $ and
// upper-case hexadecimal digits; a reference as its entry of the name list; binary operators
// >> << > < = + - * / ! & ^ ~ | between their operands; unary operators > < - ~ before theirs
// (the 0 operand stored in front of a unary operator is not written); and the fewest brackets
// that give every operator the bracket level its priority byte holds.  A token list that no
// source text gives (an unknown operator code, a priority that does not belong to its operator,
// a reference outside the name list, ...) is shown as
//     expr (cannot be written as source: <why>)
// which, holding blanks, can never be taken for an expression.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kob.h"
#include "tokens.h"
#include "whole_file.h"

namespace {

constexpr size_t ROW_BYTES = 16;

// Where the dump goes: nowhere while the file is being checked, then standard output.
struct Out {
    std::FILE* f = nullptr;
    bool on() const { return f != nullptr; }
    void line(const std::string& s) const {
        if (!f) return;
        std::fwrite(s.data(), 1, s.size(), f);
        std::fputc('\n', f);
    }
};

std::string hex(uint32_t v, int digits) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%0*X", digits, unsigned(v));
    return b;
}

std::string dec(uint64_t v) { return std::to_string(v); }

// A stored name in printable form; `quoted` encloses it in double quotes (a file name).
std::string printable(std::string_view s, bool quoted) {
    std::string out;
    if (quoted) out += '"';
    for (unsigned char c : s) {
        bool plain = c > 0x20 && c < 0x7F && c != '"' && c != '\\';
        if (plain || (quoted && c == ' ')) {
            out += char(c);
        } else if (quoted && c == '\\') {
            out += "\\\\";
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    if (quoted) out += '"';
    return out;
}

// The source text of a binary operator, nullptr when `code` is none.
const char* infix(uint8_t code) {
    switch (code) {
    case tok::OP_SHR: return ">>";
    case tok::OP_SHL: return "<<";
    case tok::OP_GT: return ">";
    case tok::OP_LT: return "<";
    case tok::OP_EQ: return "=";
    case tok::OP_ADD: return "+";
    case tok::OP_SUB: return "-";
    case tok::OP_MUL: return "*";
    case tok::OP_DIV: return "/";
    case tok::OP_OR: return "!";
    case tok::OP_AND: return "&";
    case tok::OP_XOR: return "^";
    case tok::OP_NOT2: return "~";
    case tok::OP_MOD: return "|";
    default: return nullptr;
    }
}

// The source text of a unary operator, nullptr when `code` is none.
const char* prefix(uint8_t code) {
    switch (code) {
    case tok::OP_HIGH: return ">";
    case tok::OP_LOW: return "<";
    case tok::OP_NEG: return "-";
    case tok::OP_NOT: return "~";
    default: return nullptr;
    }
}

std::string number(uint32_t v) {
    if (v < 10) return dec(v);
    char b[16];
    std::snprintf(b, sizeof b, "$%X", unsigned(v));
    return b;
}

// A token list of `len` bytes (leading word through end word, as list_length measured it).
struct TokenList {
    const uint8_t* t;
    size_t len;
    size_t operands() const { return (len - 2) / 6; }
    // The word in front of operand `i`: the leading word for 0, the end word for operands().
    uint16_t word(size_t i) const { return tok::get16(t + (i == 0 ? 0 : 6 * i)); }
    uint32_t operand(size_t i) const { return tok::get32(t + 2 + 6 * i); }
};

std::string token_numbers(const TokenList& tl) {
    char b[16];
    std::snprintf(b, sizeof b, "%04X", unsigned(tl.word(0)));
    std::string s = b;
    for (size_t i = 0; i < tl.operands(); ++i) {
        std::snprintf(b, sizeof b, " %08X %04X", unsigned(tl.operand(i)), unsigned(tl.word(i + 1)));
        s += b;
    }
    return s;
}

// Writes the token list back in source syntax; false with the reason in `text` when no source
// text assembles to this list.
bool write_expression(const TokenList& tl, const std::vector<std::string_view>& names, std::string& text) {
    auto refuse = [&](const std::string& why) {
        text = why;
        return false;
    };
    const size_t n = tl.operands();
    if (tl.word(0) & ~uint16_t(tok::REF_BIT)) return refuse("the leading word " + hex(tl.word(0), 4) + " is not 0x0000 or 0x0080");
    std::string s;
    unsigned level = 0;  // brackets open in the text written so far
    for (size_t i = 1; i <= n; ++i) {
        // Operand i-1 stands between the word in front of it and the operator word w.
        const uint16_t w = tl.word(i);
        const uint8_t code = uint8_t(w >> 8), pri = uint8_t(w) & 0x7F;
        const std::string which = "operator word " + dec(i) + " (" + hex(w, 4) + ")";
        unsigned target = 0;  // the bracket level at w; the end word closes every bracket
        bool unary = false;
        if (i < n) {
            if (!infix(code) && !prefix(code)) return refuse(which + " has an unknown operator code");
            if (pri % tok::BRACKET_STEP != tok::priority_of(code))
                return refuse(which + " does not hold the priority of its operator");
            target = pri / tok::BRACKET_STEP;
            unary = prefix(code) != nullptr;
        }
        const uint16_t before = tl.word(i - 1);
        const uint32_t v = tl.operand(i - 1);
        const bool ref = (before & tok::REF_BIT) != 0;
        if (unary) {
            if (ref || v != 0) return refuse(which + " is a unary operator that does not follow the operand 0");
            if (target < level) return refuse(which + " is a unary operator after a closing bracket");
            // The reader turns "<" directly after the operator "<" into "<<", likewise ">".
            const uint8_t prev = uint8_t(before >> 8);
            if ((code == tok::OP_LOW && prev == tok::OP_LT) || (code == tok::OP_HIGH && prev == tok::OP_GT))
                return refuse(which + " would read back as a shift");
            s.append(target - level, '(');
            level = target;
            s += prefix(code);
            continue;
        }
        if (target > level) s.append(target - level, '(');
        if (ref) {
            uint16_t idx = uint16_t(v);
            if (idx >= names.size()) return refuse("reference " + dec(idx) + " is outside the name list");
            s += printable(names[idx], false);
        } else {
            s += number(v);
        }
        if (target < level) s.append(level - target, ')');
        level = target;
        if (i < n) s += infix(code);
    }
    text = s;
    return true;
}

std::string patch_text(uint8_t type) {
    const char* name = tok::patch_kind_name(type);
    if (!name) name = type == kob::KIND_IGNORED ? "ignored" : "unknown";
    return "patch " + hex(type, 2) + " " + name;
}

std::string names_text(const char* keyword, const std::vector<std::string_view>& names) {
    std::string s = keyword;
    for (auto n : names) s += " " + printable(n, false);
    return s;
}

// One extern record as found in the section.
struct Extern {
    kob::ExternRecord rec;
    const uint8_t* base;
};

// Walks the extern section `ext` of an object of `version`; false with `why` when it is damaged.
bool dump_externs(const std::vector<uint8_t>& ext, uint16_t version, const Out& out, std::string& why) {
    std::vector<std::string_view> files;
    std::vector<Extern> recs;
    size_t at = 0, trailing = 0;
    if (ext.size() <= 1) {
        // The linker takes a missing or one-byte section as empty.
        trailing = ext.size() == 1 && ext[0] != 0 ? 1 : 0;
    } else {
        if (version >= kob::VERSION_FILELIST) {
            size_t used = 0;
            switch (kob::parse_name_list(ext.data(), ext.size(), files, used)) {
            case kob::ParseStatus::Ok: break;
            case kob::ParseStatus::Truncated: why = "end of file inside the source-file name list"; return false;
            case kob::ParseStatus::NameTooLong:
                why = "source-file name longer than " + dec(kob::MAX_NAME) + " characters";
                return false;
            }
            at = used;
        }
        while (at < ext.size()) {
            if (ext[at] == 0) {
                trailing = ext.size() - at - 1;
                break;
            }
            Extern e;
            e.base = ext.data() + at;
            bool linenum_known = false;
            std::string where = "extern record " + dec(recs.size() + 1);
            switch (kob::parse_extern(e.base, ext.size() - at, e.rec, linenum_known)) {
            case kob::ParseStatus::Ok: break;
            case kob::ParseStatus::Truncated:
                why = "end of file inside " + where;
                if (linenum_known) why += " (line " + dec(e.rec.linenum) + ")";
                return false;
            case kob::ParseStatus::NameTooLong:
                why = "name longer than " + dec(kob::MAX_NAME) + " characters in " + where;
                return false;
            }
            at += e.rec.size;
            recs.push_back(e);
        }
    }
    if (!out.on()) return true;
    if (version >= kob::VERSION_FILELIST) {
        out.line("files " + dec(files.size()));
        for (auto f : files) out.line("  file " + printable(f, true));
    }
    out.line("externs " + dec(recs.size()));
    for (size_t k = 0; k < recs.size(); ++k) {
        const kob::ExternRecord& r = recs[k].rec;
        TokenList tl{recs[k].base + r.tokens_offset, r.tokens_len};
        out.line("extern " + dec(k + 1));
        out.line(names_text("  names", r.names));
        out.line("  line " + dec(r.linenum));
        out.line("  tokens " + token_numbers(tl));
        std::string text;
        if (write_expression(tl, r.names, text)) out.line("  expr " + text);
        else out.line("  expr (cannot be written as source: " + text + ")");
        out.line("  mempos " + hex(r.mempos, 8));
        out.line("  " + patch_text(r.type));
    }
    if (trailing) out.line("trailing " + dec(trailing));
    return true;
}

// Dumps the object held in `file`; false with `why` when it is damaged (`out` may then have
// received part of the dump, so the caller checks with output off first).
bool dump(const std::vector<uint8_t>& file, const Out& out, std::string& why) {
    kob::Reader r(file.data(), file.size());
    kob::Header h;
    if (!r.read_header(h)) {
        why = r.not_kob() ? "not a linkable object file (it does not begin with KOBJ)" : r.error();
        return false;
    }
    out.line("version " + hex(h.version, 4));
    out.line("blocks " + dec(h.numblocks));
    for (unsigned i = 0; i < h.numblocks; ++i) {
        kob::BlockRecord b;
        if (!r.read_block(h, uint16_t(i), b)) {
            why = r.error();
            return false;
        }
        out.line("block " + dec(i + 1));
        out.line("  rompos " + hex(b.rompos, 8));
        out.line("  length " + dec(b.length));
        if (b.imagetype == kob::IMAGE_BINARY) {
            out.line("  kind binary");
            out.line("  seek " + hex(b.seek, 4));
            out.line("  file " + printable(b.name, true));
            continue;
        }
        out.line("  kind code");
        uint8_t row[ROW_BYTES];
        for (uint32_t done = 0; done < b.length;) {
            size_t n = b.length - done < ROW_BYTES ? size_t(b.length - done) : ROW_BYTES;
            if (!r.read_data(row, n)) {
                why = r.error();
                return false;
            }
            if (out.on()) {
                std::string s = "  data " + hex(b.rompos + done, 8);
                char hb[4];
                for (size_t k = 0; k < n; ++k) {
                    std::snprintf(hb, sizeof hb, " %02X", row[k]);
                    s += hb;
                }
                out.line(s);
            }
            done += uint32_t(n);
        }
    }
    std::vector<kob::Public> pubs;
    for (;;) {
        kob::Public p;
        bool end = false;
        if (r.read_public(p, end)) {
            pubs.push_back(p);
            continue;
        }
        if (end) break;
        why = r.error();
        return false;
    }
    out.line("publics " + dec(pubs.size()));
    for (const auto& p : pubs) out.line("  public " + printable(p.name, false) + " " + hex(p.value, 8));
    std::vector<uint8_t> ext;
    if (!r.read_rest(ext, size_t(r.remaining()))) {
        why = r.error();
        return false;
    }
    return dump_externs(ext, h.version, out, why);
}

// Larger than any object the assembler writes; a pipe that brings more is refused.
constexpr size_t MAX_FILE = size_t(256) << 20;

bool read_file(const char* path, std::vector<uint8_t>& data, std::string& why) {
    return read_whole_file(path, MAX_FILE, data, why);
}

void usage(std::FILE* f) {
    std::fputs("usage: kobdump FILE\n"
               "Prints the linkable object file FILE in readable form.\n",
               f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        usage(stderr);
        return 2;
    }
    const char* path = argv[1];
    std::vector<uint8_t> data;
    std::string why;
    if (!read_file(path, data, why) || !dump(data, Out{}, why)) {
        std::fprintf(stderr, "kobdump: %s: %s\n", path, why.c_str());
        return 1;
    }
    dump(data, Out{stdout}, why);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kobdump: %s: cannot write the dump\n", path);
        return 1;
    }
    return 0;
}
