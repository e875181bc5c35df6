// Shared pieces of the fuzzing targets: a private folder per fuzzing process, files written
// into it, and findings that land where the fuzzer was started whatever folder a target visits.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

inline int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// The absolute name of a folder that only this process uses; made on the first call and
// removed with all it holds when the process ends.
inline const std::string& private_dir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string t = std::string(base && *base ? base : "/tmp") + "/torvax-fuzz-XXXXXX";
        std::vector<char> buf(t.begin(), t.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] { nftw(private_dir().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); });
        return std::string(buf.data());
    }();
    return dir;
}

// Removes every file of the private folder that is not one of `keep`, so that no input sees
// what an earlier one left (a finding must replay alone).
inline void clean_private_dir(const std::vector<std::string>& keep) {
    DIR* d = opendir(private_dir().c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        bool kept = false;
        for (const auto& k : keep) kept = kept || k == n;
        if (!kept) ::remove((private_dir() + "/" + n).c_str());
    }
    closedir(d);
}

inline std::string in_dir(const char* name) { return private_dir() + "/" + name; }

inline void write_file(const std::string& path, const void* data, size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (n) std::fwrite(data, 1, n, f);
    std::fclose(f);
}

inline void write_file(const std::string& path, const std::string& text) { write_file(path, text.data(), text.size()); }

// A sink for console output that nobody reads.
inline std::FILE* null_stream() {
    static std::FILE* f = std::fopen("/dev/null", "w");
    return f;
}

// Findings are written with a relative artifact prefix by default, which would put them into
// whatever folder the target is in when it fails: make the prefix the starting folder.
inline void absolute_artifacts(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return;
    static std::string flag = std::string("-artifact_prefix=") + cwd + "/";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, &flag[0]);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

// Enters a folder for the lifetime of the object and returns to the previous one after, so
// that relative corpus names keep working between inputs.
class InFolder {
public:
    explicit InFolder(const std::string& dir) : back_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (back_ < 0 || chdir(dir.c_str()) != 0) std::abort();
    }
    ~InFolder() {
        if (fchdir(back_) != 0) std::abort();
        close(back_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    int back_;
};

}  // namespace fuzz
