// A host for the fuzzing targets that run the assembler's readers alone: it opens no file and
// keeps the console text (the error reports), for the comparison of two readings.
#pragma once
#include <string>

#include "asm.h"

namespace fuzz {

class QuietHost : public Host {
public:
    QuietHost() : Host(HostVariant::Standard) {}
    void write_console(const void* data, size_t n) override {
        if (text.size() < 65536) text.append(static_cast<const char*>(data), n);
    }
    std::string text;
    int open_file(const char*) override { return -1; }
    int open_new_file(const char*) override { return -1; }
    int open_append_file(const char*) override { return -1; }
};

}  // namespace fuzz
