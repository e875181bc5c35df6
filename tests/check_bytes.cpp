// Checks assembler sources whose lines carry their expected result in a comment:
//
//         LDA #1          ; BYTES: A9 01
//         LDA.D $123      ; ERROR: Too big for direct page
//
// Each file is assembled with a listing in a temporary directory.  A BYTES line must list
// exactly those bytes; when the whole file assembles without errors they are also compared with
// the code of the linkable file, so that values patched after the pass are checked as patched.
// An ERROR line must get that message; every other line must get none.  A line may carry both.
//
// check_bytes --bin DIR file.asm...      exit status 0 when every line matches
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kob.h"

namespace {

struct Listed {
    uint32_t pc = 0;
    std::string bytes;  // upper-case hex, no spaces
    std::string text;
    size_t offset = 0;  // where its bytes lie in the code of the linkable file
};

// Is the statement of this line an ORG?
bool is_org(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == 0 || b == std::string::npos || text.size() < b + 4) return false;
    std::string w = text.substr(b, 3);
    for (char& c : w) c = char(std::toupper(static_cast<unsigned char>(c)));
    return w == "ORG" && (text[b + 3] == ' ' || text[b + 3] == '\t');
}

struct Reported {
    std::string file;
    unsigned line = 0;
    std::string message;
};

std::string read_file(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t e = s.find('\n', i);
        if (e == std::string::npos) e = s.size();
        std::string l = s.substr(i, e - i);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        i = e + 1;
    }
    return out;
}

std::string base_name(const std::string& path) {
    size_t k = path.find_last_of('/');
    return k == std::string::npos ? path : path.substr(k + 1);
}

std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// "A9 01" -> "A901"; false when the text is not hex bytes.
bool normal_hex(const std::string& in, std::string& out) {
    out.clear();
    for (char c : in) {
        if (c == ' ' || c == '\t') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        out += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return out.size() % 2 == 0;
}

std::string spaced(const std::string& hex) {
    std::string s;
    for (size_t i = 0; i < hex.size(); i += 2) {
        if (i) s += ' ';
        s += hex.substr(i, 2);
    }
    return s;
}

// The expectation of one source line.
struct Expect {
    bool has_bytes = false, has_error = false;
    std::string bytes, error;
};

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool parse_expect(const std::string& line, Expect& x, std::string& bad) {
    size_t bp = line.find("BYTES:"), ep = line.find("ERROR:");
    if (bp == std::string::npos && ep == std::string::npos) return false;
    if (bp != std::string::npos) {
        size_t end = ep != std::string::npos && ep > bp ? ep : line.size();
        std::string t = trim(line.substr(bp + 6, end - bp - 6));
        x.has_bytes = true;
        if (!normal_hex(t, x.bytes)) bad = "bad BYTES text";
    }
    if (ep != std::string::npos) {
        size_t end = bp != std::string::npos && bp > ep ? bp : line.size();
        x.has_error = true;
        x.error = trim(line.substr(ep + 6, end - ep - 6));
    }
    return true;
}

// "Error:NAME (LINE), MESSAGE." as the default error format prints it.
bool parse_report(const std::string& l, Reported& r) {
    size_t colon;
    if (l.compare(0, 6, "Error:") == 0) colon = 6;
    else if (l.compare(0, 8, "Warning:") == 0) colon = 8;
    else return false;
    size_t open = l.find(" (", colon);
    if (open == std::string::npos) return false;
    size_t close = l.find("), ", open);
    if (close == std::string::npos) return false;
    r.file = l.substr(colon, open - colon);
    r.line = unsigned(std::strtoul(l.c_str() + open + 2, nullptr, 10));
    r.message = l.substr(close + 3);
    if (!r.message.empty() && r.message.back() == '.') r.message.pop_back();
    return true;
}

// The code bytes of a linkable file, all code blocks in order.
bool object_code(const std::string& name, std::string& hex) {
    std::string data = read_file(name);
    if (data.empty()) return false;
    kob::Reader rd(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    kob::Header h;
    if (!rd.read_header(h)) return false;
    static const char digits[] = "0123456789ABCDEF";
    for (uint16_t i = 0; i < h.numblocks; ++i) {
        kob::BlockRecord b;
        if (!rd.read_block(h, i, b)) return false;
        if (b.imagetype != kob::IMAGE_CODE) continue;
        std::vector<uint8_t> bytes(b.length);
        if (!rd.read_data(bytes.data(), bytes.size())) return false;
        for (uint8_t c : bytes) {
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
    }
    return true;
}

int check_file(const std::string& bin, const std::string& path) {
    std::string name = base_name(path);
    std::string source = read_file(path);
    if (source.empty()) {
        std::cout << path << ": cannot read\n";
        return 1;
    }
    char tmpl[] = "/tmp/check_bytes.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::cout << path << ": no temporary directory\n";
        return 1;
    }
    std::string dir = tmpl;
    {
        std::ofstream f(dir + "/" + name, std::ios::binary);
        f << source;
    }
    std::string cmd = "cd " + shell_quote(dir) + " && " + shell_quote(bin + "/torvax") +
                      " -l -e__notitle -m1000000 -vout.kob " + shell_quote(name) + " > listing.txt 2>&1";
    int st = std::system(cmd.c_str());
    int status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::vector<std::string> out = split_lines(read_file(dir + "/listing.txt"));
    std::string code;
    bool have_code = status == 0 && object_code(dir + "/out.kob", code);
    std::remove((dir + "/" + name).c_str());
    std::remove((dir + "/listing.txt").c_str());
    std::remove((dir + "/out.kob").c_str());
    rmdir(dir.c_str());

    std::vector<Listed> listed;
    std::vector<Reported> reports;
    for (const std::string& l : out) {
        Reported r;
        if (parse_report(l, r)) {
            reports.push_back(r);
            continue;
        }
        // TAB, program counter (with " +" inside macros), TAB, bytes, TAB, source line.
        if (l.size() < 11 || l[0] != '\t') continue;
        size_t t2 = l.find('\t', 1);
        if (t2 == std::string::npos) continue;
        size_t t3 = l.find('\t', t2 + 1);
        if (t3 == std::string::npos) continue;
        listed.push_back({uint32_t(std::strtoul(l.c_str() + 1, nullptr, 16)), l.substr(t2 + 1, t3 - t2 - 1),
                          l.substr(t3 + 1), 0});
    }
    // Code blocks follow one another in the linkable file, so a statement's bytes lie at its
    // distance from the last ORG plus the code before that ORG.  (Lines without a statement
    // repeat the bytes of the statement before them; they change nothing here.)
    {
        uint32_t base_pc = 0;
        size_t base_off = 0, end = 0;
        for (Listed& e : listed) {
            if (is_org(e.text)) {
                base_pc = e.pc;
                base_off = end;
            }
            e.offset = base_off + ((e.pc - base_pc) & 0xFFFFFF);
            end = std::max(end, e.offset + e.bytes.size() / 2);
        }
    }

    int bad = 0;
    auto fail = [&](unsigned line, const std::string& what) {
        std::cout << name << ":" << line << ": " << what << "\n";
        ++bad;
    };

    // The main file's lines are listed after the internal source's line that includes it.
    size_t li = 0;
    for (size_t k = 0; k < listed.size(); ++k)
        if (listed[k].text == " include " + name) li = k + 1;

    std::vector<std::string> lines = split_lines(source);
    bool any_error_expected = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        unsigned ln = unsigned(i + 1);
        Expect x;
        std::string why;
        bool has = parse_expect(lines[i], x, why);
        if (!why.empty()) fail(ln, why);
        std::vector<std::string> msgs;
        for (const Reported& r : reports)
            if (r.file == name && r.line == ln) msgs.push_back(r.message);
        if (!has) {
            for (const std::string& m : msgs) fail(ln, "unexpected error: " + m);
            continue;
        }
        // Find the line in the listing.
        size_t k = li;
        while (k < listed.size() && listed[k].text != lines[i]) ++k;
        if (k == listed.size()) {
            fail(ln, "line not in the listing");
            continue;
        }
        const Listed& e = listed[k];
        li = k + 1;
        size_t n = e.bytes.size() / 2;
        if (x.has_error) {
            any_error_expected = true;
            bool found = false;
            for (const std::string& m : msgs) found = found || m == x.error;
            if (!found) fail(ln, "want error " + x.error + ", got " + (msgs.empty() ? "none" : msgs[0]));
        } else {
            for (const std::string& m : msgs) fail(ln, "unexpected error: " + m);
        }
        std::string got = e.bytes;
        if (have_code && e.offset * 2 + got.size() <= code.size()) got = code.substr(e.offset * 2, n * 2);
        if (x.has_bytes && got != x.bytes) fail(ln, "want " + spaced(x.bytes) + ", got " + spaced(got));
        if (!x.has_bytes && !e.bytes.empty()) fail(ln, "want no bytes, got " + spaced(got));
    }
    for (const Reported& r : reports)
        if (r.file != name) fail(r.line, "error in " + r.file + ": " + r.message);
    int want_status = any_error_expected ? 1 : 0;
    if (status != want_status) fail(0, "exit status " + std::to_string(status) + ", want " + std::to_string(want_status));
    if (!any_error_expected && !have_code) fail(0, "no linkable file written");
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string bin = ".";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--bin" && i + 1 < argc) {
            char* full = realpath(argv[++i], nullptr);
            bin = full ? full : argv[i];
            std::free(full);
        }
        else files.push_back(s);
    }
    if (files.empty()) {
        std::cerr << "usage: check_bytes --bin DIR file.asm...\n";
        return 2;
    }
    int bad = 0;
    for (const std::string& f : files) bad |= check_file(bin, f);
    return bad;
}
