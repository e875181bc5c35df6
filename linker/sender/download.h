// The download protocol: the start, block and finish sequences that drive the ROM emulator
// (the Pelbox) or an ADS SuperChild backplane through the printer port or the Hubcard ISA
// card.  It reaches the hardware only through a Port, and knows nothing of the backend.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "ports.h"
#include "sender.h"

// Status reads a handshake waits at most for the acknowledge line.
constexpr uint32_t PBTIMEOUT = 65535;

// Register patterns: a count byte, then that many (register, value) pairs.
// PAT1 (ROM emulator and SuperChild1); register 0x04 carries the ROM type (-T).
constexpr uint8_t PAT1[1 + 2 * 26] = {
    26,   0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x7D, 0x07, 0x00, 0x14, 0x00, 0x15, 0x00, 0x16, 0x00,
    0x17, 0x00, 0x10, 0xFD, 0x11, 0x7F, 0x12, 0xFF, 0x13, 0x00, 0x06, 0xFF, 0x0E, 0xFF, 0x0F, 0xFF, 0x1E,
    0xFF, 0x1F, 0xFF, 0x18, 0xFE, 0x19, 0xFF, 0x1A, 0xFF, 0x1B, 0xFF, 0x1C, 0xFF, 0x1D, 0xFF, 0x0C, 0x00,
    0x0D, 0x01};
constexpr size_t PAT1_RTYPE = 8;  // index of register 0x04's value
// SuperChild2 start and finish.
constexpr uint8_t PAT_SC2[1 + 2 * 5] = {5, 0xFE, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00};
constexpr uint8_t PAT_S2C[1 + 2 * 2] = {2, 0xFE, 0x00, 0xFF, 0x00};

// One download: the settings, the control values, the port, and what went wrong on the way.
struct Download {
    Port* port = nullptr;
    SendTarget t;  // `portad` is the printer port actually used
    // Control values from base 0 (ROM emulator) or 4 (ADS).
    uint8_t ctl_idle = 0, ctl_strobe = 0, ctl_autofeed = 0, ctl_both = 0;  // printer control lines
    uint8_t card_data = 0, card_command = 0;                              // card control port
    std::array<uint8_t, sizeof PAT1> pat1{};  // PAT1 with the ROM type in register 0x04
    bool broken = false;                      // a port access failed: no more traffic
    std::string io_failure;
    uint32_t timeouts = 0;  // handshakes whose acknowledge never came
    bool timeout_was_command = false;
    uint8_t timeout_byte = 0;  // the byte of the first of them
};

void init_send_vars(Download& d);
// 0 when the ROM emulator answered (always over the card), 1 when it did not.
int initpelbox(Download& d);
void closepelbox(Download& d);
void initADS(Download& d);
void closeADS(Download& d);
void sendblock(Download& d, const uint8_t* data, uint16_t count);

// Printer-port primitives; SENDCOM and SENDBYTE return whether the target acknowledged.
bool SENDCOM(Download& d, uint8_t command);
bool SENDBYTE(Download& d, uint8_t value);
void SENDSTRING(Download& d, const uint8_t* pattern);
// Card primitives.
void SENDCOMF(Download& d, uint8_t command);
void SENDBYTEF(Download& d, uint8_t value);
void SENDSTRINGF(Download& d, const uint8_t* pattern);
// ADS backplane select writes, through the chosen transport.
void SENDSS0X(Download& d, uint8_t value);
void SENDSS1X(Download& d, uint8_t value);

// The download as the image builder drives it: opens the port the settings name, runs the
// start sequence, sends the pieces, runs the finish sequence and lets go of the port.
class HardwareSender : public Sender {
public:
    explicit HardwareSender(PortHost& host) : host_(host) {}
    bool start(const SendTarget& t, std::string& why) override;
    void sendblock(const uint8_t* data, uint16_t count) override;
    bool finish(std::string& why) override;

private:
    bool open_port(std::string& why);
    PortHost& host_;
    std::unique_ptr<Port> port_;
    Download d_;
};
