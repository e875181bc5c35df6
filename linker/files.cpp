#include <sys/stat.h>

#include "hostpath.h"
#include "linker.h"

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
