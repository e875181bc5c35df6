/*
 * Turns a download into an ordered series of port writes, over either the printer port or the ISA
 * card. HardwareSender opens the port, derives the control values and runs the start sequence,
 * then passes blocks on and closes in finish. The free functions share one Download: a failed port
 * access sets `broken` and silences further traffic, while an unanswered handshake is counted and
 * the sequence goes on. Low-level results may therefore be ignored, since trouble() later turns
 * the collected state into a message. init_send_vars must run before any sequence.
 */
#include "download.h"

#include <cstdio>

namespace {

constexpr uint8_t ACK = 0x40;  // status bit 6, the acknowledge line: 0 when the target answered

// One port write; once a port access has failed nothing more is sent.
inline void out(Download& d, uint16_t port, uint8_t value) {
    if (d.broken) return;
    if (!d.port->write(port, value)) {
        d.broken = true;
        d.io_failure = d.port->failure();
    }
}

// Polls the printer status until the acknowledge line goes low, at most PBTIMEOUT reads.
bool wait_ack(Download& d, bool command, uint8_t byte) {
    for (uint32_t n = 0; n < PBTIMEOUT && !d.broken; ++n) {
        uint8_t s = 0;
        if (!d.port->read(uint16_t(d.t.portad + 1), s)) {
            d.broken = true;
            d.io_failure = d.port->failure();
            return false;
        }
        if (!(s & ACK)) return true;
    }
    // When an earlier write already failed, the loop never runs; that is a port failure, not a
    // timeout, so it stays out of the counter.
    if (d.broken) return false;
    if (d.timeouts++ == 0) {
        d.timeout_was_command = command;
        d.timeout_byte = byte;
    }
    return false;
}

// A command, a data byte or a pattern through the transport the settings chose.
void command(Download& d, uint8_t c) {
    if (d.t.hubcard) SENDCOMF(d, c);
    else SENDCOM(d, c);
}
void data(Download& d, uint8_t v) {
    if (d.t.hubcard) SENDBYTEF(d, v);
    else SENDBYTE(d, v);
}
void pattern(Download& d, const uint8_t* p) {
    if (d.t.hubcard) SENDSTRINGF(d, p);
    else SENDSTRING(d, p);
}

std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// "the printer port at 0x378 (/dev/parport0)"
std::string where(const Download& d) {
    if (d.t.hubcard) return "the Hubcard ISA card at " + hex(d.t.hubport) + " (" + d.port->device() + ")";
    return "the printer port at " + hex(d.t.portad) + " (" + d.port->device() + ")";
}

// What went wrong, for the image builder's message; empty when nothing did.
std::string trouble(const Download& d, const char* consequence) {
    if (d.broken) return d.io_failure + "; " + consequence;
    if (!d.timeouts) return "";
    char buf[160];
    std::snprintf(buf, sizeof buf, " did not acknowledge %s 0x%02X within %u status reads", d.timeout_was_command ? "command" : "data byte",
                  unsigned(d.timeout_byte), unsigned(PBTIMEOUT));
    std::string s = "The target on " + where(d) + buf;
    if (d.timeouts > 1) s += " (" + std::to_string(d.timeouts) + " handshakes went unanswered)";
    return s + "; " + consequence + ". Check that it is switched on and connected";
}

}  // namespace

// ADS mode sets bit 2 in the control values: idle, strobe, autofeed and both become 4, 5, 6, 7
// instead of 0, 1, 2, 3, and the card values 0x14 and 0x16 instead of 0x10 and 0x12.
void init_send_vars(Download& d) {
    uint8_t b = d.t.ADSmode ? 4 : 0;
    d.ctl_idle = b;
    d.ctl_strobe = uint8_t(b + 1);
    d.ctl_autofeed = uint8_t(b + 2);
    d.ctl_both = uint8_t(b + 3);
    d.card_data = uint8_t(b + 0x10);
    d.card_command = uint8_t(b + 0x12);
    for (size_t i = 0; i < sizeof PAT1; ++i) d.pat1[i] = PAT1[i];
    // Index 0 holds the count, so register 0x04, the fourth pair, sits at index 7 and its value at
    // 8; the 0x7D there gives way to the ROM type.
    d.pat1[PAT1_RTYPE] = d.t.rtype;
}

// The byte goes out before the control lines move. Autofeed rises ahead of the strobe and falls
// after it, so it marks the byte as a command for the whole pulse; the strobe is held while the
// acknowledge is polled. After a timeout the lines still return to idle.
bool SENDCOM(Download& d, uint8_t c) {
    out(d, d.t.portad, c);
    out(d, uint16_t(d.t.portad + 2), d.ctl_autofeed);
    out(d, uint16_t(d.t.portad + 2), d.ctl_both);
    bool ok = wait_ack(d, true, c);
    out(d, uint16_t(d.t.portad + 2), d.ctl_autofeed);
    out(d, uint16_t(d.t.portad + 2), d.ctl_idle);
    return ok;
}

// Same handshake as SENDCOM, but autofeed stays low, which is what tells data from a command.
bool SENDBYTE(Download& d, uint8_t v) {
    out(d, d.t.portad, v);
    out(d, uint16_t(d.t.portad + 2), d.ctl_strobe);
    bool ok = wait_ack(d, false, v);
    out(d, uint16_t(d.t.portad + 2), d.ctl_idle);
    return ok;
}

void SENDSTRING(Download& d, const uint8_t* p) {
    // An unanswered register write does not stop the pattern; the timeout is counted.
    for (unsigned i = 0; i < p[0]; ++i) {
        SENDCOM(d, p[1 + 2 * i]);
        SENDBYTE(d, p[2 + 2 * i]);
    }
}

// The card path reads no status, so it has no result and counts no timeouts. The control port ends
// in data mode again.
void SENDCOMF(Download& d, uint8_t c) {
    out(d, uint16_t(d.t.hubport + 1), d.card_command);
    out(d, d.t.hubport, c);
    out(d, uint16_t(d.t.hubport + 1), d.card_data);
}

void SENDBYTEF(Download& d, uint8_t v) {
    out(d, uint16_t(d.t.hubport + 1), d.card_data);
    out(d, d.t.hubport, v);
}

void SENDSTRINGF(Download& d, const uint8_t* p) {
    for (unsigned i = 0; i < p[0]; ++i) {
        SENDCOMF(d, p[1 + 2 * i]);
        SENDBYTEF(d, p[2 + 2 * i]);
    }
}

// The control values are fixed and end on 0x14 or 0x04, the data and idle values of ADS mode, so
// they match only a Download set up for ADS. On the printer port bit 0 is pulsed while bit 3 is
// high; SENDSS1X pulses it with bits 2 and 3 low.
void SENDSS0X(Download& d, uint8_t v) {
    if (d.t.hubcard) {
        out(d, uint16_t(d.t.hubport + 1), 0x1C);
        out(d, d.t.hubport, v);
        out(d, uint16_t(d.t.hubport + 1), 0x14);
        return;
    }
    out(d, d.t.portad, v);
    for (uint8_t c : {0x0C, 0x0D, 0x0C, 0x04}) out(d, uint16_t(d.t.portad + 2), c);
}

void SENDSS1X(Download& d, uint8_t v) {
    if (d.t.hubcard) {
        out(d, uint16_t(d.t.hubport + 1), 0x10);
        out(d, d.t.hubport, v);
        out(d, uint16_t(d.t.hubport + 1), 0x14);
        return;
    }
    out(d, d.t.portad, v);
    for (uint8_t c : {0x00, 0x01, 0x00, 0x04}) out(d, uint16_t(d.t.portad + 2), c);
}

int initpelbox(Download& d) {
    if (d.t.hubcard) {
        SENDSTRINGF(d, d.pat1.data());
        SENDCOMF(d, 0x00);
        return 0;
    }
    // This command doubles as a probe: without it a dead target would cost 52 handshakes of 65535
    // reads in the pattern alone, about 3.4 million. Later timeouts still return 0; start finds
    // them in the counter.
    if (!SENDCOM(d, 0x00)) return 1;
    SENDSTRING(d, d.pat1.data());
    SENDCOM(d, 0x00);
    return 0;
}

void closepelbox(Download& d) {
    if (d.t.hubcard) {
        SENDCOMF(d, 0x0D);
        SENDBYTEF(d, 0xFF);
        SENDCOMF(d, 0x0D);
        SENDBYTEF(d, 0x00);
        SENDCOMF(d, 0x05);
        return;
    }
    SENDCOM(d, 0x0D);
    SENDBYTE(d, 0x00);
    SENDCOM(d, 0x05);
}

void initADS(Download& d) {
    SENDSS0X(d, d.t.ADScicflag ? 0x80 : 0x00);
    if (d.t.ADSsuperchild == 2) {
        SENDSS1X(d, 0x08);
        pattern(d, PAT_SC2);
    } else {
        SENDSS1X(d, 0x00);
        pattern(d, d.pat1.data());
    }
    command(d, 0x00);
}

void closeADS(Download& d) {
    if (d.t.ADSsuperchild == 2) {
        pattern(d, PAT_S2C);
        SENDSS1X(d, 0x00);
        return;
    }
    command(d, 0x0D);
    data(d, 0x00);
    command(d, 0x05);
}

void sendblock(Download& d, const uint8_t* p, uint16_t count) {
    if (!count) return;
    if (d.t.hubcard) {
        out(d, uint16_t(d.t.hubport + 1), d.card_data);
        for (uint16_t i = 0; i < count && !d.broken; ++i) out(d, d.t.hubport, p[i]);
        return;
    }
    // One strobe pulse per byte, no acknowledge: the target takes bytes as fast as they come.
    const uint16_t data_port = d.t.portad, control = uint16_t(d.t.portad + 2);
    for (uint16_t i = 0; i < count && !d.broken; ++i) {
        out(d, data_port, p[i]);
        out(d, control, d.ctl_strobe);
        out(d, control, d.ctl_idle);
    }
}

bool HardwareSender::open_port(std::string& why) {
    const SendTarget& t = d_.t;
    uint16_t base = t.hubcard ? t.hubport : t.portad;
    uint16_t span = t.hubcard ? 2 : 3;
    // The ROM emulator on the printer port always uses the system's first parallel port; every
    // other base comes from the command line, where a mistyped value reads as 0.  Ports below
    // 0x100 belong to the system board (DMA, interrupt and timer chips): never write them.
    if (t.hubcard || t.ADSmode) {
        // The last port must fit in 16 bits, so the highest base is 0xFFFD for the printer port's
        // three ports and 0xFFFE for the card's two; the sum is taken in 32 bits so that it cannot
        // wrap.
        if (base < 0x100 || uint32_t(base) + span - 1 > 0xFFFF) {
            why = std::string("The I/O base ") + hex(base) + " given for the " +
                  (t.hubcard ? "Hubcard ISA card" : "printer port") + " is not a port address a card can have (0x100 to " +
                  hex(0x10000u - span) + "); give it in hexadecimal, for example " + (t.hubcard ? "-F290" : "-P378");
            return false;
        }
        port_ = t.hubcard ? host_.open_card(base, why) : host_.open_printer(base, why);
    } else {
        if (!host_.first_printer_port(d_.t.portad, why)) return false;
        if (d_.t.portad > 0xFFFD) {
            why = "The system's first parallel port reports the base " + hex(d_.t.portad) + ", which cannot be used";
            return false;
        }
        port_ = host_.open_printer(d_.t.portad, why);
    }
    d_.port = port_.get();
    return port_ != nullptr;
}

bool HardwareSender::start(const SendTarget& t, std::string& why) {
    d_ = Download{};
    d_.t = t;
    port_.reset();
    if (!open_port(why)) {
        port_.reset();
        return false;
    }
    init_send_vars(d_);
    if (!d_.t.ADSmode && initpelbox(d_) != 0) {
        why = d_.broken ? trouble(d_, "nothing was sent")
                        : "The ROM emulator on " + where(d_) + " does not answer: command 0x00 was not acknowledged within " +
                              std::to_string(PBTIMEOUT) +
                              " status reads, so nothing more was sent. Check that it is switched on and connected";
        port_.reset();
        return false;
    }
    if (d_.t.ADSmode) initADS(d_);
    if (d_.broken || d_.timeouts) {
        // The start went unanswered somewhere: the image is not sent; the closing sequence
        // still leaves the hardware as after every other stop.
        why = trouble(d_, "the image was not sent");
        // The message is built before closing, so that timeouts of the closing sequence do not
        // count in it.
        if (d_.t.ADSmode) closeADS(d_);
        else closepelbox(d_);
        port_.reset();
        return false;
    }
    return true;
}

// Does nothing when no port is open, as after a failed start. A port failure during a block is
// reported by finish.
void HardwareSender::sendblock(const uint8_t* data, uint16_t count) {
    if (port_) ::sendblock(d_, data, count);
}

bool HardwareSender::finish(std::string& why) {
    if (!port_) return true;
    // Taken before closing, to tell a failure during the blocks from one in the closing sequence.
    // Timeouts can stem only from closing, as start rejects them and blocks do no handshake.
    bool broken_before = d_.broken;
    if (d_.t.ADSmode) closeADS(d_);
    else closepelbox(d_);
    why = trouble(d_, broken_before ? "the image was not sent completely" : "the download was not closed properly");
    // Released only after trouble(), which reads the device name through d_.port.
    port_.reset();
    return why.empty();
}
