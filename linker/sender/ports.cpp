/*
 * Finds and opens the I/O ports and carries out single byte accesses on them. LinuxPorts compares
 * the wanted printer base with the base-addr files; a match is opened as a ppdev device and
 * claimed, while a printer port without a match and the ISA card go through the raw port device.
 * Port checks the address range first and then calls the backend's put or get with an offset from
 * the base. The returned object owns the file descriptor and closes it when destroyed. Failures
 * come back as readable text.
 */
#include "ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

constexpr int CLAIM_SECONDS = 5;  // how long a claim waits for another driver to let go

extern "C" void claim_alarm(int) {}  // only interrupts the claim

// Claims a ppdev port.  The driver waits for as long as another driver (the printer driver)
// holds the port; an alarm bounds that wait so that the link never hangs.
int claim_bounded(int fd, bool& timed_out) {
    struct sigaction sa = {}, old = {};
    // sa_flags stays 0, without SA_RESTART, so the alarm makes the ioctl return with EINTR instead
    // of having it restarted.
    sa.sa_handler = claim_alarm;
    sigemptyset(&sa.sa_mask);
    // The handler goes in before the timer starts and comes out after it stops, because a SIGALRM
    // with the default action would end the process.
    sigaction(SIGALRM, &sa, &old);
    itimerval t = {}, none = {}, old_timer = {};
    t.it_value.tv_sec = CLAIM_SECONDS;
    setitimer(ITIMER_REAL, &t, &old_timer);
    int r = ioctl(fd, PPCLAIM);
    // Saved at once, since the calls below may change errno; it is put back for the caller.
    int err = errno;
    itimerval left = {};
    setitimer(ITIMER_REAL, &none, &left);
    sigaction(SIGALRM, &old, nullptr);
    // An earlier timer resumes with the time it had left when the claim began; the wait is not
    // deducted.
    setitimer(ITIMER_REAL, &old_timer, nullptr);
    // EINTR alone could come from another signal; only a timer with no time left means that the
    // alarm fired. A claim interrupted with 3 seconds left is reported as a plain EINTR error.
    timed_out = r != 0 && err == EINTR && left.it_value.tv_sec == 0 && left.it_value.tv_usec == 0;
    errno = err;
    return r;
}

// The printer port through ppdev: data with PPWDATA, status with PPRSTATUS, control with
// PPWCONTROL; claimed while open.
class PpdevPort : public Port {
public:
    PpdevPort(uint16_t base, std::string path, int fd) : Port(base, 3, path), fd_(fd) {}
    ~PpdevPort() override {
        ioctl(fd_, PPRELEASE);
        close(fd_);
    }

protected:
    bool put(uint16_t reg, uint8_t value) override {
        // Offset 0 is the data register and 2 the control register; the status register at 1
        // yields 0 and is refused.
        unsigned long req = reg == 0 ? PPWDATA : reg == 2 ? PPWCONTROL : 0;
        if (!req) return fail("the status register of " + device() + " cannot be written");
        if (ioctl(fd_, req, &value) != 0) return fail(std::string("Writing ") + device() + " failed: " + std::strerror(errno));
        return true;
    }
    bool get(uint16_t reg, uint8_t& value) override {
        if (reg != 1) return fail("only the status register of " + device() + " can be read");
        if (ioctl(fd_, PPRSTATUS, &value) != 0)
            return fail(std::string("Reading ") + device() + " failed: " + std::strerror(errno));
        return true;
    }

private:
    int fd_;
};

// Raw ports through /dev/port: one byte read or written at the offset of the port address.
class DevPort : public Port {
public:
    DevPort(uint16_t base, uint16_t span, const std::string& path, int fd) : Port(base, span, path), fd_(fd) {}
    ~DevPort() override { close(fd_); }

protected:
    bool put(uint16_t reg, uint8_t value) override {
        // A transfer of zero bytes leaves errno alone, so it is cleared first; why() then says
        // that nothing was transferred instead of quoting a stale error.
        errno = 0;
        if (pwrite(fd_, &value, 1, off_t(base()) + reg) != 1)
            return fail("Writing port " + hex(base() + reg) + " through " + device() + " failed: " + why());
        return true;
    }
    bool get(uint16_t reg, uint8_t& value) override {
        errno = 0;
        if (pread(fd_, &value, 1, off_t(base()) + reg) != 1)
            return fail("Reading port " + hex(base() + reg) + " through " + device() + " failed: " + why());
        return true;
    }

private:
    static std::string why() { return errno ? std::strerror(errno) : "nothing was transferred"; }
    int fd_;
};

// The first number in a parport's base-addr file (decimal); false when there is none.
bool read_base_addr(const std::string& file, unsigned long& base, int& err) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) {
        err = errno;
        return false;
    }
    // Only the first number counts: a file holding "888 1912" gives 888, which is 0x378. A file
    // without a number is reported as EINVAL, so that the caller has an error text to show.
    bool ok = std::fscanf(f, "%lu", &base) == 1;
    std::fclose(f);
    err = ok ? 0 : EINVAL;
    return ok;
}

}  // namespace

std::string port_open_advice(bool devport, int err, const std::string& path) {
    if (devport) {
        if (err == EACCES || err == EPERM)
            return ". Reaching I/O ports directly needs root, or the CAP_SYS_RAWIO capability with read and write "
                   "access to " + path;
        if (err == ENOENT) return ". This system offers no raw port access";
        return "";
    }
    switch (err) {
    case EACCES:
    case EPERM:
        return ". Add your user to the group that owns " + path + " (usually lp) and log in again, or run as root";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return ". Load the parallel-port drivers (modprobe parport_pc ppdev)";
    case EBUSY: return ". Another program is using the port; stop it (a printer spooler, for example)";
    case ENOTTY:
    case EINVAL: return ". It is not a parallel-port device";
    default: return "";
    }
}

bool Port::outside(uint16_t port) {
    failure_ = "port " + hex(port) + " is not one of the ports of " + device() + " (" + hex(base_) + " to " +
               hex(unsigned(base_) + span_ - 1) + ")";
    return false;
}

bool LinuxPorts::first_printer_port(uint16_t& base, std::string& why) {
    std::string file = parport_dir + "/parport0/base-addr";
    unsigned long b = 0;
    int err = 0;
    // After a failed read b is still 0, so the message takes the strerror text; a value above
    // 0xFFFF arrives with err 0 and gets its own wording.
    if (!read_base_addr(file, b, err) || b > 0xFFFF) {
        why = "No parallel port found: cannot read the base address in " + file + ": " +
              (b > 0xFFFF ? "it is out of range" : std::strerror(err)) +
              ". Load the parallel-port drivers (modprobe parport_pc ppdev)";
        return false;
    }
    base = uint16_t(b);
    return true;
}

int LinuxPorts::find_parport(uint16_t base) const {
    DIR* d = opendir(parport_dir.c_str());
    // A directory that cannot be opened counts as no match, so open_printer falls back to the raw
    // port device.
    if (!d) return -1;
    int found = -1;
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (std::strncmp(name, "parport", 7) != 0 || !name[7]) continue;
        char* end = nullptr;
        long n = std::strtol(name + 7, &end, 10);
        // The name must end in a number from 0 to 255 with nothing after it: "parport1x" stops at
        // the x and "parport-1" gives -1, so both are skipped.
        if (*end || n < 0 || n > 255) continue;
        unsigned long b = 0;
        int err = 0;
        // The lowest numbered port wins should two report the same base.
        if (read_base_addr(parport_dir + "/" + name + "/base-addr", b, err) && b == base && (found < 0 || n < found))
            found = int(n);
    }
    closedir(d);
    return found;
}

std::unique_ptr<Port> LinuxPorts::open_devport(uint16_t base, uint16_t span, const std::string& what, std::string& why) {
    int fd = open(devport.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        why = "Cannot open " + devport + " for " + what + ": " + std::strerror(err) + port_open_advice(true, err, devport);
        return nullptr;
    }
    return std::make_unique<DevPort>(base, span, devport, fd);
}

std::unique_ptr<Port> LinuxPorts::open_printer(uint16_t base, std::string& why) {
    int n = find_parport(base);
    if (n < 0)
        return open_devport(base, 3, "the printer port at " + hex(base) + " (no parallel-port device has that base address)",
                            why);
    std::string path = dev_dir + "/parport" + std::to_string(n);
    std::string what = " for the printer port at " + hex(base) + ": ";
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        why = "Cannot open " + path + what + std::strerror(err) + port_open_advice(false, err, path);
        return nullptr;
    }
    bool timed_out = false;
    if (claim_bounded(fd, timed_out) != 0) {
        // No PpdevPort owns fd yet, so a failed claim has to close it here; errno is copied first
        // because close may change it.
        int err = errno;
        close(fd);
        if (timed_out)
            why = "Cannot claim " + path + what + "another driver kept it for " + std::to_string(CLAIM_SECONDS) +
                  " seconds. Stop what is printing through it, or unload the printer driver (modprobe -r lp)";
        else
            why = "Cannot claim " + path + what + std::strerror(err) + port_open_advice(false, err, path);
        return nullptr;
    }
    return std::make_unique<PpdevPort>(base, path, fd);
}

// The card has two ports, so base 0x290 allows 0x290 and 0x291 and nothing else.
std::unique_ptr<Port> LinuxPorts::open_card(uint16_t base, std::string& why) {
    return open_devport(base, 2, "the Hubcard ISA card at " + hex(base), why);
}
