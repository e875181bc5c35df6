/*
 * Appends a stream to the caller's vector in chunks of up to 64 KB until it ends, fails or passes
 * the cap.
 */
#include "whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool read_whole_file(const char* path, size_t max_bytes, std::vector<uint8_t>& data, std::string& why) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        why = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    // Tests the descriptor already open, so the file checked is the one read.
    if (fstat(fileno(f), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        std::fclose(f);
        why = "not a regular file or a pipe";
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.insert(data.end(), buf, buf + n);
        // Counts bytes already in `data` on entry; on refusal the excess chunk stays there.
        if (data.size() > max_bytes) {
            std::fclose(f);
            why = "larger than " + std::to_string(max_bytes >> 20) + " MB";
            return false;
        }
    }
    bool bad = std::ferror(f) != 0;
    // Saved first because fclose may overwrite errno.
    int err = errno;
    std::fclose(f);
    if (bad) {
        why = std::string("cannot read: ") + std::strerror(err);
        return false;
    }
    return true;
}
