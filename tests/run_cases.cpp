// Runs table-driven end-to-end cases: files in, command lines run, console output, exit
// status and output files compared byte for byte.
//
// A case file holds one or more cases:
//
//   === name of the case
//   --- file main.asm [lf|crlf|hex] [noeol] [esc] [repeat N]
//   ...content lines...
//   --- run torvax -e__notitle main.asm
//   --- stdout [noeol] [esc] [lf]
//   ...expected console output; each line end stands for CR LF...
//   --- exit 1
//   --- expect out.kob [hex|lf|crlf] [noeol] [esc]
//   ...expected file content...
//   --- absent out.kob
//   --- exists out.map
//   --- fifo pipe.bin          (a FIFO is made; also "--- dir NAME" makes a folder)
//   --- fsize 1000             (the next run may write files of at most 1000 bytes; a longer
//                               write fails with EFBIG, as on a full disk)
//
// Text files without a line-end flag are written twice, once with CR LF and once with LF line
// ends, and the case must give the same results both times.  In stdout blocks "{{*}}" matches
// any run of characters within a line.  "esc" enables \t \r \n \e \\ and \xHH; "rep" expands
// {{N|text}} in a line to N copies of text.  A "--- run"
// starts a step; its stdout and exit sections follow it (exit defaults to 0).  A run of veldor
// with -D is refused: it would write this machine's I/O ports (veldor_rec records them
// instead).  Lines starting with "#" before the first "===" are comments.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Block {
    std::string kind;   // file, run, stdout, exit, expect, absent
    std::vector<std::string> words;
    std::vector<std::string> lines;
    int line_no = 0;
    bool has(const char* flag) const {
        for (size_t i = 1; i < words.size(); ++i)
            if (words[i] == flag) return true;
        return false;
    }
    long number_after(const char* flag, long dflt) const {
        for (size_t i = 1; i + 1 < words.size(); ++i)
            if (words[i] == flag) return std::strtol(words[i + 1].c_str(), nullptr, 10);
        return dflt;
    }
};

struct Case {
    std::string name;
    int line_no = 0;
    std::vector<Block> blocks;
};

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        switch (c) {
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'e': out += '\x1b'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        case 'x':
            if (i + 2 < s.size() + 1) {
                out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
            break;
        default: out += '\\'; out += c;
        }
    }
    return out;
}

// Expands every {{N|text}} to N copies of text.
std::string expand_repeats(const std::string& s) {
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t open = s.find("{{", i);
        if (open == std::string::npos) break;
        size_t bar = s.find('|', open), close = s.find("}}", open);
        if (bar == std::string::npos || close == std::string::npos || bar > close) {
            out.append(s, i, open + 2 - i);  // not a repeat, for example the wildcard
            i = open + 2;
            continue;
        }
        out.append(s, i, open - i);
        long n = std::strtol(s.c_str() + open + 2, nullptr, 10);
        for (long k = 0; k < n; ++k) out.append(s, bar + 1, close - bar - 1);
        i = close + 2;
    }
    out.append(s, i, std::string::npos);
    return out;
}

// Content of a text or hex block; `eol` is the line end to use.
std::string content(const Block& b, const std::string& eol) {
    std::string out;
    if (b.has("hex")) {
        for (const auto& raw : b.lines) {
            std::string l = b.has("rep") ? expand_repeats(raw) : raw;
            std::istringstream in(l);
            std::string w;
            while (in >> w) {
                if (w[0] == '#') break;
                out += char(std::strtol(w.c_str(), nullptr, 16));
            }
        }
    } else {
        for (size_t i = 0; i < b.lines.size(); ++i) {
            std::string line = b.has("esc") ? unescape(b.lines[i]) : b.lines[i];
            if (b.has("rep")) line = expand_repeats(line);
            out += line;
            if (i + 1 < b.lines.size() || !b.has("noeol")) out += eol;
        }
    }
    long n = b.number_after("repeat", 1);
    std::string rep;
    for (long i = 0; i < n; ++i) rep += out;
    return rep;
}

std::string show(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\n";
        else if (c == '\t') out += "\\t";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += char(c);
    }
    return out;
}

// Matches `text` against `pattern`, where "{{*}}" matches any characters except LF.
bool glob_match(const std::string& pat, size_t pi, const std::string& text, size_t ti) {
    while (pi < pat.size()) {
        if (pat.compare(pi, 5, "{{*}}") == 0) {
            pi += 5;
            for (size_t t = ti;; ++t) {
                if (glob_match(pat, pi, text, t)) return true;
                if (t >= text.size() || text[t] == '\n') return false;
            }
        }
        if (ti >= text.size() || pat[pi] != text[ti]) return false;
        ++pi;
        ++ti;
    }
    return ti == text.size();
}

bool parse(const char* path, std::vector<Case>& cases) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": cannot read\n";
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 4, "=== ") == 0) {
            cases.push_back({line.substr(4), n, {}});
        } else if (line.compare(0, 4, "--- ") == 0) {
            if (cases.empty()) {
                std::cerr << path << ":" << n << ": section before the first case\n";
                return false;
            }
            Block b;
            b.words = split_words(line.substr(4));
            b.kind = b.words.empty() ? "" : b.words[0];
            b.line_no = n;
            cases.back().blocks.push_back(b);
        } else if (!cases.empty() && !cases.back().blocks.empty()) {
            cases.back().blocks.back().lines.push_back(line);
        } else if (!line.empty() && line[0] != '#' && !cases.empty()) {
            std::cerr << path << ":" << n << ": text outside a section\n";
            return false;
        }
    }
    return true;
}

bool write_file(const std::string& path, const std::string& data) {
    std::string dir = path.substr(0, path.rfind('/'));
    if (dir != path) {
        std::string cmd;
        for (size_t i = 0; i < dir.size(); ++i) {
            if (dir[i] == '/' && i) mkdir(dir.substr(0, i).c_str(), 0755);
        }
        mkdir(dir.c_str(), 0755);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}

bool read_file(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    data = s.str();
    return true;
}

// True when a linker command line asks for the download to the hardware (an option whose letter
// is D, in either case).
bool downloads(const std::vector<std::string>& argv) {
    for (size_t i = 1; i < argv.size(); ++i)
        if (argv[i].size() >= 2 && argv[i][0] == '-' && (argv[i][1] == 'D' || argv[i][1] == 'd')) return true;
    return false;
}

// Runs `argv` in `dir`, capturing standard output; returns the exit status (or 128+signal).
int run_program(const std::string& dir, const std::vector<std::string>& argv, std::string& out, long fsize) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (fsize >= 0) {
            struct rlimit rl = {rlim_t(fsize), rlim_t(fsize)};
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(126);
        }
        alarm(60);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[65536];
    ssize_t r;
    out.clear();
    while ((r = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(r));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    return 128 + WTERMSIG(st);
}

std::string first_difference(const std::string& want, const std::string& got) {
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    size_t from = want.rfind('\n', i ? i - 1 : 0);
    from = (from == std::string::npos || from > i) ? 0 : from + 1;
    std::ostringstream o;
    o << "first difference at byte " << i << "\n  want: " << show(want.substr(from, i - from + 60))
      << "\n  got:  " << show(got.substr(from, i - from + 60));
    return o.str();
}

bool run_case(const char* file, const Case& c, const std::string& bin, const std::string& eol, const char* variant) {
    char tmpl[] = "/tmp/torvax-case-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    std::string dir = tmpl;
    bool ok = true;
    auto fail = [&](int line, const std::string& msg) {
        std::cerr << file << ":" << line << ": " << c.name << " (" << variant << "): " << msg << "\n";
        ok = false;
    };
    for (const auto& b : c.blocks) {
        if (b.kind != "file" || b.words.size() < 2) continue;
        std::string e = b.has("lf") ? "\n" : b.has("crlf") ? "\r\n" : eol;
        if (!write_file(dir + "/" + b.words[1], content(b, e))) fail(b.line_no, "cannot write " + b.words[1]);
    }
    for (const auto& b : c.blocks) {
        if (b.words.size() < 2) continue;
        std::string path = dir + "/" + b.words[1];
        if ((b.kind == "fifo" && mkfifo(path.c_str(), 0644) != 0) || (b.kind == "dir" && mkdir(path.c_str(), 0755) != 0))
            fail(b.line_no, "cannot make " + b.words[1]);
    }
    std::string out;
    int status = 0;
    long fsize = -1;
    bool ran = false, exit_checked = true;
    int run_line = 0;
    auto check_exit = [&]() {
        if (ran && !exit_checked && status != 0)
            fail(run_line, "exit status " + std::to_string(status) + ", want 0\n" + show(out));
    };
    for (const auto& b : c.blocks) {
        if (b.kind == "run") {
            check_exit();
            std::vector<std::string> argv(b.words.begin() + 1, b.words.end());
            if (argv.empty()) {
                fail(b.line_no, "run without a program");
                continue;
            }
            if (argv[0] == "veldor" && downloads(argv)) {
                fail(b.line_no, "veldor -D would write the I/O ports of this machine; run veldor_rec instead");
                break;
            }
            argv[0] = bin + "/" + argv[0];
            status = run_program(dir, argv, out, fsize);
            fsize = -1;
            ran = true;
            exit_checked = false;
            run_line = b.line_no;
        } else if (b.kind == "stdout") {
            std::string want = content(b, b.has("lf") ? "\n" : "\r\n");
            if (!glob_match(want, 0, out, 0)) fail(b.line_no, "console output differs; " + first_difference(want, out));
        } else if (b.kind == "exit") {
            int want = b.words.size() > 1 ? std::atoi(b.words[1].c_str()) : 0;
            if (status != want)
                fail(b.line_no, "exit status " + std::to_string(status) + ", want " + std::to_string(want) +
                                    "\n" + show(out));
            exit_checked = true;
        } else if (b.kind == "expect" && b.words.size() > 1) {
            std::string got;
            if (!read_file(dir + "/" + b.words[1], got)) {
                fail(b.line_no, "file " + b.words[1] + " was not written");
                continue;
            }
            std::string want = content(b, b.has("lf") ? "\n" : "\r\n");
            if (got != want) fail(b.line_no, "file " + b.words[1] + " differs; " + first_difference(want, got));
        } else if (b.kind == "absent" && b.words.size() > 1) {
            struct stat st;
            if (stat((dir + "/" + b.words[1]).c_str(), &st) == 0) fail(b.line_no, "file " + b.words[1] + " exists");
        } else if (b.kind == "exists" && b.words.size() > 1) {
            struct stat st;
            if (stat((dir + "/" + b.words[1]).c_str(), &st) != 0) fail(b.line_no, "file " + b.words[1] + " is missing");
        } else if (b.kind == "fsize" && b.words.size() > 1) {
            fsize = std::strtol(b.words[1].c_str(), nullptr, 10);
        } else if (b.kind != "file" && b.kind != "fifo" && b.kind != "dir") {
            fail(b.line_no, "unknown section '" + b.kind + "'");
        }
    }
    check_exit();
    std::string rm = "rm -rf '" + dir + "'";
    if (std::system(rm.c_str()) != 0) std::cerr << "cannot remove " << dir << "\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string bin = "build/bin";
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bin") == 0 && i + 1 < argc) bin = argv[++i];
        else files.push_back(argv[i]);
    }
    char real[4096];
    if (realpath(bin.c_str(), real)) bin = real;
    int failed = 0, total = 0;
    for (const char* f : files) {
        std::vector<Case> cases;
        if (!parse(f, cases)) {
            ++failed;
            continue;
        }
        for (const auto& c : cases) {
            bool both = false;
            for (const auto& b : c.blocks)
                if (b.kind == "file" && !b.has("lf") && !b.has("crlf") && !b.has("hex")) both = true;
            ++total;
            bool ok = run_case(f, c, bin, "\r\n", "CR LF");
            if (both) ok = run_case(f, c, bin, "\n", "LF") && ok;
            if (!ok) ++failed;
        }
    }
    std::cout << total - failed << " of " << total << " cases passed\n";
    return failed ? 1 : 0;
}
