// Checks the editor files against the assembler's own keyword tables: the Vim syntax file and
// the TextMate grammar list the same words in the same three groups (65816 mnemonics,
// coprocessor mnemonics, directives), together exactly the keywords of both modes, each
// mnemonic in a group whose mode knows it.
//
//   check_editor_words VIM_FILE TEXTMATE_FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asm.h"

namespace {

using Words = std::set<std::string>;
int failures = 0;

void fail(const std::string& what) {
    std::printf("%s\n", what.c_str());
    ++failures;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

void add(Words& w, const std::string& word, const std::string& where) {
    if (!w.insert(upper(word)).second) fail(where + ": " + word + " is listed twice");
}

// The words of the "syn keyword GROUP [contained] ..." lines, and "ERROR+" from its match line.
Words vim_group(const std::string& text, const std::string& group) {
    Words w;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string syn, kind, g, word;
        l >> syn >> kind >> g;
        if (syn != "syn" || g != group) continue;
        if (kind == "keyword") {
            while (l >> word)
                if (word != "contained") add(w, word, "vim " + group);  // an option, not a word
        } else if (kind == "match" && line.find("\\<ERROR+\"") != std::string::npos)
            add(w, "ERROR+", "vim " + group);
    }
    return w;
}

// The alternation of the rule with the scope `scope`: the words between "(?<![\\w.])(" and
// ")(?![\\w])" of the "match" that follows the scope's name.
Words textmate_group(const std::string& text, const std::string& scope) {
    Words w;
    size_t at = text.find("\"name\": \"" + scope + "\"");
    if (at == std::string::npos) {
        fail("textmate: no rule " + scope);
        return w;
    }
    const std::string open = "(?<![\\\\w.])(", close = ")(?![\\\\w])";
    size_t m = text.find("\"match\": \"", at);
    size_t b = text.find(open, m), e = text.find(close, b);
    if (m == std::string::npos || b == std::string::npos || e == std::string::npos) {
        fail("textmate: the rule " + scope + " has no word alternation");
        return w;
    }
    std::string alt = text.substr(b + open.size(), e - b - open.size());
    std::istringstream in(alt);
    std::string word;
    while (std::getline(in, word, '|')) add(w, word == "ERROR\\\\+" ? "ERROR+" : word, "textmate " + scope);
    return w;
}

std::string list(const Words& w) {
    std::string s;
    for (const std::string& x : w) s += " " + x;
    return s;
}

Words minus(const Words& a, const Words& b) {
    Words r;
    for (const std::string& x : a)
        if (!b.count(x)) r.insert(x);
    return r;
}

void same(const Words& want, const Words& got, const std::string& what) {
    Words missing = minus(want, got), extra = minus(got, want);
    if (!missing.empty()) fail(what + " misses" + list(missing));
    if (!extra.empty()) fail(what + " lists words that are no keyword there:" + list(extra));
}

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(std::string("cannot read ") + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: check_editor_words VIM_FILE TEXTMATE_FILE\n", stderr);
        return 2;
    }
    std::string vim = slurp(argv[1]), tm = slurp(argv[2]);
    Words in65816, inkesto, all;
    for (const KeywordName& k : keyword_names()) {
        if (k.in_65816) in65816.insert(k.name);
        if (k.in_kesto) inkesto.insert(k.name);
        all.insert(k.name);
    }
    struct Group {
        const char* vim;
        const char* textmate;
        const Words* mode;  // the mode whose parser must know every word of the group
    } groups[] = {
        {"torvaxMnemonic", "keyword.other.mnemonic.w65816.torvax", &in65816},
        {"torvaxKestoMnemonic", "keyword.other.mnemonic.kesto.torvax", &inkesto},
        {"torvaxDirective", "keyword.control.directive.torvax", nullptr},
    };
    Words vim_all, tm_all;
    for (const Group& g : groups) {
        Words v = vim_group(vim, g.vim), t = textmate_group(tm, g.textmate);
        Words only_vim = minus(v, t), only_tm = minus(t, v);
        if (!only_vim.empty() || !only_tm.empty())
            fail(std::string("Vim's ") + g.vim + " and the TextMate rule " + g.textmate + " differ: only in Vim:" +
                 list(only_vim) + "; only in TextMate:" + list(only_tm));
        if (g.mode) {
            Words unknown = minus(v, *g.mode);
            if (!unknown.empty()) fail(std::string("Vim's ") + g.vim + " lists words its mode does not know:" + list(unknown));
        }
        vim_all.insert(v.begin(), v.end());
        tm_all.insert(t.begin(), t.end());
    }
    same(all, vim_all, "the Vim syntax file");
    same(all, tm_all, "the TextMate grammar");
    if (failures == 0) std::printf("editor files: all %zu keywords of both modes listed\n", all.size());
    return failures ? 1 : 0;
}
