#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "linker.h"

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

std::FILE* open_read(const std::string& name, const char* mode) {
    std::string p = host_name(name);
    struct stat st;
    // A directory opens on Linux but holds no object.
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
    return std::fopen(p.c_str(), mode);
}

std::FILE* open_write(const std::string& name) {
    std::string p = name;
    for (char& c : p)
        if (c == '\\') c = '/';
    return std::fopen(p.c_str(), "wb");
}
