/*
 * Stands in for real port hardware: the ports opened here log their accesses in one shared
 * Recording and answer reads from it. RecordingPorts hands out the ports, and each keeps a
 * reference to that Recording, which must therefore outlive them. parse_status_script fills the
 * script that next_status plays back, while record does the counting and logging.
 */
#include <cstdlib>

#include "ports.h"

namespace {

// A port whose writes and reads go into a recording; the status register answers from the
// recording's script.
class RecordedPort : public Port {
public:
    RecordedPort(uint16_t base, uint16_t span, bool printer, Recording& r)
        : Port(base, span, "recording"), printer_(printer), rec_(r) {
        ++rec_.open_now;
    }
    ~RecordedPort() override { --rec_.open_now; }

protected:
    bool put(uint16_t reg, uint8_t value) override {
        // Reads and writes share one budget, tested before recording: with fail_after 3, three
        // accesses succeed and the fourth is refused without being counted.
        if (rec_.writes + rec_.reads >= rec_.fail_after) return fail("The recorded port went away");
        rec_.record(true, uint16_t(base() + reg), value);
        return true;
    }
    bool get(uint16_t reg, uint8_t& value) override {
        if (rec_.writes + rec_.reads >= rec_.fail_after) return fail("The recorded port went away");
        // Only register 1 of a printer port uses up the script; other reads give 0xFF.
        value = printer_ && reg == 1 ? rec_.next_status() : 0xFF;
        rec_.record(false, uint16_t(base() + reg), value);
        return true;
    }

private:
    bool printer_;
    Recording& rec_;
};

}  // namespace

uint8_t Recording::next_status() {
    if (status.empty()) return 0x00;
    // The last run never ends, whatever its count: from a fresh start, "E0*2,00" yields E0, E0,
    // then 00 on every later call.
    if (status_run + 1 < status.size() && status_used >= status[status_run].second) {
        ++status_run;
        status_used = 0;
    }
    ++status_used;
    return status[status_run].first;
}

void Recording::record(bool write, uint16_t port, uint8_t value) {
    // The counts advance even when neither keep nor trace is set, because fail_after is tested
    // against them.
    if (write) ++writes;
    else ++reads;
    if (keep) ops.push_back({write, port, value});
    if (trace) std::fprintf(trace, "%c %04X %02X\n", write ? 'W' : 'R', unsigned(port), unsigned(value));
}

bool parse_status_script(const std::string& text, Recording& r) {
    r.status.clear();
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 16);
        if (end == p || v > 0xFF) return false;
        unsigned long n = 1;
        p = end;
        if (*p == '*') {
            n = std::strtoul(p + 1, &end, 10);
            // Zero repeats are refused, and so is a count that the uint32_t cast below would
            // truncate.
            if (end == p + 1 || n == 0 || n > 0xFFFFFFFFul) return false;
            p = end;
        }
        r.status.push_back({uint8_t(v), uint32_t(n)});
        // A trailing comma is accepted, since the loop then ends.
        if (*p == ',') ++p;
        else if (*p) return false;
    }
    return !r.status.empty();
}

bool RecordingPorts::first_printer_port(uint16_t& base, std::string& why) {
    if (!rec.refuse_open.empty()) {
        why = rec.refuse_open;
        return false;
    }
    base = rec.first_port;
    return true;
}

std::unique_ptr<Port> RecordingPorts::open_printer(uint16_t base, std::string& why) {
    if (!rec.refuse_open.empty()) {
        why = rec.refuse_open;
        return nullptr;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "printer 0x%X", unsigned(base));
    rec.opened.push_back(buf);
    return std::make_unique<RecordedPort>(base, 3, true, rec);
}

std::unique_ptr<Port> RecordingPorts::open_card(uint16_t base, std::string& why) {
    if (!rec.refuse_open.empty()) {
        why = rec.refuse_open;
        return nullptr;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "card 0x%X", unsigned(base));
    rec.opened.push_back(buf);
    return std::make_unique<RecordedPort>(base, 2, false, rec);
}
