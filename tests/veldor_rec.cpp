// The linker with its download going into a recording of port traffic instead of the
// hardware: the end-to-end cases run this, never `veldor -D`, so that no test writes a real
// I/O port.  It is built with the tests only and never installed.
//
//   veldor_rec [--trace=FILE] [--status=SCRIPT] [--lpt=HEX] [--refuse=TEXT] linker-arguments...
//
// --trace   file receiving every port access in order, one per line: "W 0378 01" (a write
//           of 0x01 to port 0x378), "R 0379 40" (a read of port 0x379 that gave 0x40);
//           default "ports.txt".  It is created before the link, so it is empty when nothing
//           was sent.
// --status  what the printer status register answers: comma-separated hexadecimal values,
//           each optionally "*count"; the last repeats for ever ("00*2,40*65535,00").
//           Default: 00 (every handshake acknowledged at once).
// --lpt     the base address the system's first parallel port reports (default 378).
// --refuse  every port open fails with this reason.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "linker.h"
#include "sender/download.h"

int main(int argc, char** argv) {
    Recording rec;
    rec.keep = false;
    std::string trace = "ports.txt";
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string a = argv[i];
        if (a.compare(0, 8, "--trace=") == 0) trace = a.substr(8);
        else if (a.compare(0, 9, "--status=") == 0) {
            if (!parse_status_script(a.substr(9), rec)) {
                std::fprintf(stderr, "veldor_rec: bad status script %s\n", a.c_str());
                return 2;
            }
        } else if (a.compare(0, 6, "--lpt=") == 0) rec.first_port = uint16_t(std::strtoul(a.c_str() + 6, nullptr, 16));
        else if (a.compare(0, 9, "--refuse=") == 0) rec.refuse_open = a.substr(9);
        else {
            std::fprintf(stderr, "veldor_rec: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    rec.trace = std::fopen(trace.c_str(), "w");
    if (!rec.trace) {
        std::fprintf(stderr, "veldor_rec: cannot create %s\n", trace.c_str());
        return 2;
    }
    std::vector<std::string> args(argv + i, argv + argc);
    RecordingPorts ports(rec);
    HardwareSender sender(ports);
    Linker L;
    L.sender = &sender;
    int status = run_veldor(L, args);
    std::fclose(rec.trace);
    return status;
}
