// File names as sources and command lines write them, mapped to the names on disk: "\" is a
// path separator, and a component that does not exist as written is matched without regard to
// case (DOS names were case-insensitive) when exactly one entry of its directory matches.
#include "hostpath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// The one entry of `dir` whose name equals `want` ignoring case, or "" when none or several do.
std::string unique_match(const std::string& dir, const std::string& want) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string found;
    int n = 0;
    while (dirent* e = readdir(d))
        if (strcasecmp(e->d_name, want.c_str()) == 0) {
            found = e->d_name;
            ++n;
        }
    closedir(d);
    return n == 1 ? found : "";
}

}  // namespace

std::string host_name(const std::string& name) {
    std::string p = name;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || exists(p)) return p;
    // Names from DOS-era sources and lists may differ from the files in case only.
    std::string out = p[0] == '/' ? "/" : "";
    size_t i = p[0] == '/' ? 1 : 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        if (!comp.empty()) {
            std::string dir = out.empty() ? "" : out;
            std::string cand = dir + comp;
            if (!exists(cand)) {
                std::string m = unique_match(dir.empty() ? "." : dir, comp);
                if (m.empty()) return p;
                cand = dir + m;
            }
            out = cand;
            if (j < p.size()) out += '/';
        }
        i = j + 1;
    }
    return out;
}

