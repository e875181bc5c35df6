#include "host.h"

#include "hostpath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>

Host::~Host() {
    if (copy_handle_ >= 0) ::close(copy_handle_);
}

std::string host_path(const char* name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}


int Host::open_file(const char* name) {
    // Not blocking on a FIFO while it is opened; folders, devices and FIFOs are refused, as
    // reading them has no end or no meaning for a source or a binary.
    int fd = ::open(host_name(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_RDONLY) != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

bool Host::is_special_file(const char* name) {
    struct stat st;
    return ::stat(host_name(name).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

uint64_t Host::file_id(int h) {
    struct stat st;
    if (fstat(h, &st) != 0) return 0;
    return (uint64_t(st.st_dev) << 40) ^ uint64_t(st.st_ino);
}

int Host::open_temp_file(const char* final_name, pending::File& f) { return pending::create(host_path(final_name), f); }

bool Host::commit_file(const pending::File& f) { return pending::commit(f); }

void Host::discard_file(const pending::File& f) { pending::discard(f); }

int Host::open_new_file(const char* name) {
    ++file_writes_;
    return ::open(host_path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

int Host::open_append_file(const char* name) {
    ++file_writes_;
    int fd = ::open(host_name(name).c_str(), O_WRONLY);
    if (fd < 0) fd = ::open(host_path(name).c_str(), O_WRONLY | O_CREAT, 0666);
    return fd;
}

void Host::close_file(int h) {
    if (h >= 0) ::close(h);
}

namespace {

// Reads until `n` bytes, the end of the file or a failure: `step(done)` reads more into the
// buffer after the `done` bytes already there.  A read interrupted by a signal is asked again.
template <class Step>
long read_fully(size_t n, Step step) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = step(got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    return long(got);
}

}  // namespace

long Host::read_bytes(int h, void* buf, size_t n) {
    return read_fully(n, [&](size_t got) { return ::read(h, static_cast<char*>(buf) + got, n - got); });
}

long Host::read_at(int h, void* buf, size_t n, uint32_t offset) {
    return read_fully(n, [&](size_t got) {
        return ::pread(h, static_cast<char*>(buf) + got, n - got, off_t(offset) + off_t(got));
    });
}

bool Host::write_bytes(int h, const void* buf, size_t n) {
    ++file_writes_;
    const char* p = static_cast<const char*>(buf);
    while (n) {
        ssize_t r = ::write(h, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;  // a write that takes nothing would be asked again without end
        p += r;
        n -= size_t(r);
    }
    return true;
}

bool Host::write_pieces(int h, const struct iovec* pieces, int n) {
    ++file_writes_;
    iovec left[IOV_MAX];
    if (n > IOV_MAX) return false;
    std::memcpy(left, pieces, sizeof(iovec) * size_t(n));
    iovec* v = left;
    while (n) {
        ssize_t r = ::writev(h, v, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;  // as in write_bytes
        // A short write: skip the pieces written whole and the written start of the next.
        size_t done = size_t(r);
        while (n && done >= v->iov_len) {
            done -= v->iov_len;
            ++v;
            --n;
        }
        if (n) {
            v->iov_base = static_cast<char*>(v->iov_base) + done;
            v->iov_len -= done;
        }
    }
    return true;
}

bool Host::seek_file(int h, uint32_t offset) { return lseek(h, off_t(offset), SEEK_SET) >= 0; }

long Host::seek_end(int h) {
    off_t r = lseek(h, 0, SEEK_END);
    return r < 0 ? -1 : long(r);
}

bool Host::rename_file(const char* from, const char* to) {
    return ::rename(host_path(from).c_str(), host_path(to).c_str()) == 0;
}

bool Host::delete_file(const char* name) { return ::unlink(host_path(name).c_str()) == 0; }

void Host::console(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n) {
        size_t room = sizeof out_ - out_len_;
        size_t k = n < room ? n : room;
        std::memcpy(out_ + out_len_, p, k);
        out_len_ += k;
        p += k;
        n -= k;
        if (out_len_ == sizeof out_) flush();
    }
}

void Host::console(const char* text) { console(text, std::strlen(text)); }

void Host::flush() {
    if (!out_len_) return;
    if (copy_handle_ >= 0 && !write_bytes(copy_handle_, out_, out_len_)) output_failed_ = true;
    write_console(out_, out_len_);
    out_len_ = 0;
}

void Host::write_console(const void* data, size_t n) {
    if (!write_bytes(1, data, n)) output_failed_ = true;
}

uint32_t Host::avail_mem_kb() {
    // The standard build shows the memory available to a new allocation; the extended
    // build adds the free swap, as the extender counted both kinds of memory.
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    unsigned long avail = 0, swap = 0, v;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "MemAvailable: %lu", &v) == 1) avail = v;
        else if (std::sscanf(line, "SwapFree: %lu", &v) == 1) swap = v;
    }
    std::fclose(f);
    unsigned long kb = variant_ == HostVariant::Extended ? avail + swap : avail;
    return kb > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(kb);
}

void Host::get_date(int& year, int& month, int& day) {
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
}

void Host::get_time(int& hours, int& minutes, int& seconds, int& hundredths) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm tm;
    time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    hours = tm.tm_hour;
    minutes = tm.tm_min;
    seconds = tm.tm_sec;
    hundredths = int(tv.tv_usec / 10000);
}
