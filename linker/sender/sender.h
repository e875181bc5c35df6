// The download port interface: the image builder hands every piece of the ROM image, in ROM
// order from position 0, to `sendblock` between one `start` and one `finish`.
#pragma once
#include <cstdint>
#include <string>

// What the download needs to know from the command line.
struct SendTarget {
    bool ADSmode = false;
    uint16_t ADSsuperchild = 1;
    bool ADScicflag = false;
    uint8_t hubcard = 1;  // 1 the Hubcard ISA card, 0 the printer port
    uint16_t hubport = 0x290;
    uint16_t portad = 0x378;
    uint8_t rtype = 0x7D;
};

class Sender {
public:
    virtual ~Sender() = default;
    // Prepares the target; false with a reason when it cannot be reached.  After a false
    // start nothing more is sent and `finish` is not called.
    virtual bool start(const SendTarget& t, std::string& why) = 0;
    virtual void sendblock(const uint8_t* data, uint16_t count) = 0;
    // Sends the closing sequence and lets go of the hardware; false with a reason when the
    // download went wrong on the way (a target that stopped answering, a port that failed).
    virtual bool finish(std::string& why) = 0;
};
