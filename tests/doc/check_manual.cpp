// Checks the manual, doc/kelm.doc: every source example in it assembles as the manual says
// (its "; BYTES:" and "; ERROR:" comments are checked by check_bytes), every message of the
// assembler is explained in it, every keyword of both modes is named in it, and every message
// the linker prints (a text of its sources that begins as a message does) is in it.
//
//   check_manual --bin DIR --check-bytes PROGRAM --linker SOURCE_DIR MANUAL
//
// An example is the text between a line "    ---- example ----" and a line "    ---- end ----",
// without its first four columns.  Files it includes stand before it between
// "    ---- file NAME ----" and "    ---- end ----"; such an example is assembled beside them
// and must give no message at all.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "asm.h"
#include "messages.h"

namespace {

int failures = 0;

void fail(const std::string& what) {
    std::printf("%s\n", what.c_str());
    ++failures;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct File {
    std::string name, text;
};

struct Example {
    int line = 0;
    std::vector<File> files;  // files it includes
    std::string text;
};

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A whole word of the manual: not part of a longer name.
bool has_word(const std::string& text, const std::string& word) {
    auto name_char = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool before = at > 0 && name_char(text[at - 1]);
        bool after = at + word.size() < text.size() && name_char(text[at + word.size()]) && name_char(word.back());
        if (!before && !after) return true;
    }
    return false;
}

// The first line of every string literal in the .cpp files of `dir` and its sender folder
// that begins as one of the linker's messages does.
std::vector<std::string> linker_messages(const std::string& dir) {
    static const char* const STARTS[] = {"Error", "Warning", "Fatal Error", "Syntax Error", "An Error",
                                         "Invalid", "Missing", "Unable", "Can't", "Ctrl-C"};
    std::vector<std::string> out;
    for (const std::string& d : {dir, dir + "/sender"}) {
        DIR* folder = opendir(d.c_str());
        if (!folder) {
            fail("cannot read the linker's sources in " + d);
            continue;
        }
        while (dirent* e = readdir(folder)) {
            std::string name = e->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".cpp") != 0) continue;
            std::string text = slurp(d + "/" + name);
            for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
                if (at > 0 && text[at - 1] == '\'') continue;  // the character literal '"'
                size_t end = at + 1;
                while (end < text.size() && text[end] != '"' && text[end] != '\n')
                    end += text[end] == '\\' ? 2 : 1;
                if (end >= text.size()) break;
                if (text[end] != '"') {  // not a literal after all: go on after this line
                    at = end;
                    continue;
                }
                std::string lit;
                for (size_t i = at + 1; i < end; ++i) lit += text[i] == '\\' && text[i + 1] == '"' ? text[++i] : text[i];
                at = end;
                for (const char* start : STARTS)
                    if (lit.rfind(start, 0) == 0) {
                        out.push_back(lit.substr(0, lit.find("\\n")));
                        break;
                    }
            }
        }
        closedir(folder);
    }
    return out;
}

// Whether one line of the manual holds the message's pieces between its printf conversions
// (the manual writes NAME, N and the like in their place) in order.
bool manual_has_message(const std::string& manual, const std::string& message) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] != '%') {
            pieces.back() += message[i];
            continue;
        }
        while (++i < message.size() && std::string("-0123456789.*l").find(message[i]) != std::string::npos) {}
        pieces.emplace_back();
    }
    std::istringstream in(manual);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = 0;
        bool all = true;
        for (const std::string& p : pieces) {
            size_t found = line.find(p, at);
            if (found == std::string::npos) {
                all = false;
                break;
            }
            at = found + p.size();
        }
        if (all) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8 || std::string(argv[1]) != "--bin" || std::string(argv[3]) != "--check-bytes" ||
        std::string(argv[5]) != "--linker") {
        std::fputs("usage: check_manual --bin DIR --check-bytes PROGRAM --linker SOURCE_DIR MANUAL\n", stderr);
        return 2;
    }
    std::string bin = argv[2], check_bytes = argv[4], linker_dir = argv[6], manual_path = argv[7];
    char full[4096];
    if (realpath(bin.c_str(), full)) bin = full;  // the multi-file examples run in their own directory
    std::string manual = slurp(manual_path);
    if (manual.empty()) {
        std::printf("cannot read %s\n", manual_path.c_str());
        return 1;
    }

    // The examples.
    std::vector<Example> examples;
    {
        std::istringstream in(manual);
        std::string line;
        int n = 0;
        Example next;
        std::string* into = nullptr;
        int opened = 0;
        while (std::getline(in, line)) {
            ++n;
            if (line == "    ---- example ----" || line.rfind("    ---- file ", 0) == 0) {
                if (into) fail(manual_path + ":" + std::to_string(opened) + ": block not ended");
                opened = n;
                if (line == "    ---- example ----") {
                    next.line = n;
                    into = &next.text;
                } else {
                    std::string name = line.substr(14, line.size() - 14 - 5);
                    next.files.push_back({name, ""});
                    into = &next.files.back().text;
                }
            } else if (line == "    ---- end ----") {
                if (!into) fail(manual_path + ":" + std::to_string(n) + ": end without a block");
                else if (into == &next.text) {
                    examples.push_back(next);
                    next = Example{};
                }
                into = nullptr;
            } else if (into) {
                if (!line.empty() && line.compare(0, 4, "    ") != 0)
                    fail(manual_path + ":" + std::to_string(n) + ": example line not indented by four blanks");
                *into += (line.size() > 4 ? line.substr(4) : std::string()) + "\n";
            }
        }
        if (into) fail(manual_path + ":" + std::to_string(opened) + ": block not ended");
    }
    if (examples.empty()) fail("no examples in " + manual_path);

    char tmpl[] = "/tmp/check_manual.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::printf("no temporary directory\n");
        return 1;
    }
    std::string dir = tmpl;
    for (size_t i = 0; i < examples.size(); ++i) {
        const Example& e = examples[i];
        std::string where = manual_path + ":" + std::to_string(e.line);
        std::string sub = dir + "/example" + std::to_string(i + 1);
        mkdir(sub.c_str(), 0777);
        std::string name = "example" + std::to_string(e.line) + ".asm";
        if (!write(sub + "/" + name, e.text)) fail(where + ": cannot write the example");
        std::string cmd;
        if (e.files.empty()) {
            cmd = quote(check_bytes) + " --bin " + quote(bin) + " " + quote(sub + "/" + name);
        } else {
            for (const File& f : e.files)
                if (!write(sub + "/" + f.name, f.text)) fail(where + ": cannot write " + f.name);
            cmd = "cd " + quote(sub) + " && out=$(" + quote(bin + "/torvax") + " -e__notitle -vout.kob " + name +
                  ") && ! printf '%s\\n' \"$out\" | grep -E '^(Error|Warning)|Drastic'";
        }
        std::string full = cmd + " > " + quote(sub + "/result.txt") + " 2>&1";
        int st = std::system(full.c_str());
        if (st != 0) fail(where + ": the example does not assemble as the manual says:\n" + slurp(sub + "/result.txt"));
    }
    std::system(("rm -rf " + quote(dir)).c_str());

    // Every message of the assembler, in its own words.
    for (const MessageInfo& m : MESSAGES)
        if (manual.find(m.text) == std::string::npos) fail(std::string("the manual does not explain \"") + m.text + "\"");
    // Every message of the linker.
    std::vector<std::string> linker = linker_messages(linker_dir);
    if (linker.size() < 20) fail("only " + std::to_string(linker.size()) + " linker messages found in " + linker_dir);
    for (const std::string& m : linker)
        if (!manual_has_message(manual, m)) fail("the manual does not show the linker's \"" + m + "\"");
    // Every keyword of both modes.
    for (const KeywordName& k : keyword_names())
        if (!has_word(manual, k.name)) fail(std::string("the manual does not name the keyword ") + k.name);

    if (failures == 0)
        std::printf("manual: %zu examples assemble as described; every message and keyword is in it\n", examples.size());
    return failures ? 1 : 0;
}
