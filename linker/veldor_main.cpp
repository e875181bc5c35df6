/*
 * Runs the linker on the command-line arguments, with Ctrl-C turned into a flag that L reaches by
 * pointer, and exits with the status of run_veldor.
 */
#include <csignal>
#include <string>
#include <vector>

#include "linker.h"
#include "sender/download.h"

namespace {

volatile std::sig_atomic_t break_flag = 0;  // the only state the Ctrl-C handler touches

extern "C" void ctrl_break(int) { break_flag = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Zeroing leaves sa_flags without SA_RESTART, so Ctrl-C can interrupt a blocking system call.
    struct sigaction sa = {}, old = {};
    sa.sa_handler = ctrl_break;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old);
    Linker L;
    L.breakflag = &break_flag;
    LinuxPorts ports;
    HardwareSender sender(ports);
    L.sender = &sender;
    int status = run_veldor(L, args);
    sigaction(SIGINT, &old, nullptr);
    return status;
}
