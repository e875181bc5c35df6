// Byte-wide I/O port access for the download: one small interface (write a byte to a port,
// read a byte from one) and its backends: the Linux parallel-port driver (ppdev), raw ports
// through /dev/port, and a recording with a scripted status register for tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A connection to a few consecutive I/O ports starting at `base`.  Every access outside them
// is refused, so that no wrong address is ever written, whatever the backend.
class Port {
public:
    Port(uint16_t base, uint16_t span, std::string device) : base_(base), span_(span), device_(std::move(device)) {}
    virtual ~Port() = default;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Both return false, with `failure()` saying why, when the access could not be made.
    bool write(uint16_t port, uint8_t value) {
        if (uint16_t(port - base_) >= span_) return outside(port);
        return put(uint16_t(port - base_), value);
    }
    bool read(uint16_t port, uint8_t& value) {
        if (uint16_t(port - base_) >= span_) return outside(port);
        return get(uint16_t(port - base_), value);
    }
    uint16_t base() const { return base_; }
    const std::string& device() const { return device_; }  // names the port in messages
    const std::string& failure() const { return failure_; }

protected:
    // `reg` is the offset from the base.
    virtual bool put(uint16_t reg, uint8_t value) = 0;
    virtual bool get(uint16_t reg, uint8_t& value) = 0;
    bool fail(const std::string& why) {
        failure_ = why;
        return false;
    }

private:
    bool outside(uint16_t port);
    uint16_t base_, span_;
    std::string device_;
    std::string failure_;
};

// Where the ports come from: the host's devices, or a recording.
class PortHost {
public:
    virtual ~PortHost() = default;
    // The base address of the system's first parallel port; false with the reason.
    virtual bool first_printer_port(uint16_t& base, std::string& why) = 0;
    // The printer port at `base` (data, status and control registers at base to base+2), or
    // the Hubcard ISA card at `base` (data and control ports at base and base+1); none, with
    // the reason, when it cannot be opened.
    virtual std::unique_ptr<Port> open_printer(uint16_t base, std::string& why) = 0;
    virtual std::unique_ptr<Port> open_card(uint16_t base, std::string& why) = 0;
};

// The Linux devices: printer ports through ppdev when one has the base address, all other
// ports one byte at a time through /dev/port.  The paths are members so that tests can point
// them at files of their own.
class LinuxPorts : public PortHost {
public:
    std::string parport_dir = "/proc/sys/dev/parport";  // holds parportN/base-addr
    std::string dev_dir = "/dev";                       // holds parportN
    std::string devport = "/dev/port";

    bool first_printer_port(uint16_t& base, std::string& why) override;
    std::unique_ptr<Port> open_printer(uint16_t base, std::string& why) override;
    std::unique_ptr<Port> open_card(uint16_t base, std::string& why) override;
    // The number N of the parportN whose base address is `base`; -1 when none has it.
    int find_parport(uint16_t base) const;
    std::unique_ptr<Port> open_devport(uint16_t base, uint16_t span, const std::string& what, std::string& why);
};

// What a user can do about a failed open (errno `err`) of `path`, a parallel-port device or
// the raw-port device; empty when there is no advice.
std::string port_open_advice(bool devport, int err, const std::string& path);

// One port access as recorded.
struct PortOp {
    bool write;
    uint16_t port;
    uint8_t value;
    bool operator==(const PortOp& o) const { return write == o.write && port == o.port && value == o.value; }
};

// Everything a recording host saw, and how its status registers answer.
struct Recording {
    bool keep = true;              // keep every access in `ops`
    std::vector<PortOp> ops;
    std::FILE* trace = nullptr;    // when set, every access is also written here as a line
    uint64_t writes = 0, reads = 0;
    // Status answers: runs of (value, count); the last run repeats for ever.  Empty answers 0x00.
    std::vector<std::pair<uint8_t, uint32_t>> status;
    size_t status_run = 0;
    uint32_t status_used = 0;
    uint16_t first_port = 0x378;   // the base the system's first parallel port reports
    std::vector<std::string> opened;  // "printer 0x378" or "card 0x290", for each port opened
    int open_now = 0;                 // ports opened and not yet let go of
    std::string refuse_open;          // when set, every open fails with this reason
    uint64_t fail_after = UINT64_MAX; // accesses that succeed before the port fails

    uint8_t next_status();
    void record(bool write, uint16_t port, uint8_t value);
};

// Reads a status script: comma-separated hexadecimal values, each optionally "*count"
// ("00*2,40*65535,00"); false when it is malformed.
bool parse_status_script(const std::string& text, Recording& r);

class RecordingPorts : public PortHost {
public:
    explicit RecordingPorts(Recording& r) : rec(r) {}
    bool first_printer_port(uint16_t& base, std::string& why) override;
    std::unique_ptr<Port> open_printer(uint16_t base, std::string& why) override;
    std::unique_ptr<Port> open_card(uint16_t base, std::string& why) override;

private:
    Recording& rec;
};
