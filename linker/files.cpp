#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostpath.h"
#include "linker.h"
#include "pending_file.h"

std::FILE* open_read(const std::string& name, const char* mode, bool pipe_ok) {
    std::string p = host_name(name);
    struct stat st;
    // A list may come through a pipe, which is opened as usual (waiting for its writer).
    if (pipe_ok && stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) return std::fopen(p.c_str(), mode);
    // Anything else must be a regular file: a folder, a device or a FIFO holds no object, no
    // MAP and no binary, and reading one may never end.  The open itself must not wait.
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_RDONLY) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

namespace {

std::string write_name(const std::string& name) {
    std::string p = name;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

}  // namespace

std::FILE* open_write(const std::string& name, pending::File& temp) {
    int fd = pending::create(write_name(name), temp);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        pending::discard(temp);
    }
    return f;
}

bool close_write(std::FILE* f, const pending::File& temp, bool keep) {
    if (!f) return true;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    ok = std::fclose(f) == 0 && ok;
    if (keep && ok) return pending::commit(temp);
    pending::discard(temp);
    return ok || !keep;
}
