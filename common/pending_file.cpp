/*
 * Gives an output file its final name only once it is complete. create opens the descriptor and
 * fills in a File; the caller writes, closes, and passes that File to commit or discard. An empty
 * `temp` marks a direct write, for which both do nothing.
 */
#include "pending_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace pending {

// For "out.map" and process 42: "out.map.42.tmp", then "out.map.42-1.tmp".
std::string temp_name(const std::string& dest, long pid, unsigned k) {
    return dest + "." + std::to_string(pid) + (k ? "-" + std::to_string(k) : std::string()) + ".tmp";
}

int create(const std::string& final_name, File& f) {
    f = File{};
    f.dest = final_name;
    struct stat st;
    if (stat(final_name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return -1;
        if (!S_ISREG(st.st_mode)) return ::open(final_name.c_str(), O_WRONLY | O_CLOEXEC);
        char real[PATH_MAX];
        if (realpath(final_name.c_str(), real)) f.dest = real;
    }
    // Beside the final name, so that the rename stays within one file system.
    for (unsigned k = 0; k < 100; ++k) {
        f.temp = temp_name(f.dest, long(getpid()), k);
        int fd = ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // Only a name already taken is worth another attempt.
        if (errno != EEXIST) break;
    }
    f.temp.clear();
    return -1;
}

bool commit(const File& f) {
    if (f.temp.empty() || std::rename(f.temp.c_str(), f.dest.c_str()) == 0) return true;
    ::unlink(f.temp.c_str());
    return false;
}

void discard(const File& f) {
    if (f.temp.empty()) return;  // written directly to a device or FIFO
    ::unlink(f.temp.c_str());
    struct stat st;
    // lstat looks at the name itself, so a symbolic link found there is left alone.
    if (lstat(f.dest.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(f.dest.c_str());
}

}  // namespace pending
