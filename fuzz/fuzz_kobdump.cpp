// Coverage-guided fuzzing of kobdump.  An input is any file: it is checked, and when it is a
// sound linkable object it is dumped as well, which must then succeed too.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

// The tool is one file; its entry point is renamed so that the target can call its reader.
#define main kobdump_main
#include "../tools/kobdump.cpp"
#undef main

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    std::string why;
    if (!dump(file, Out{}, why)) {
        if (why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (!dump(file, Out{fuzz::null_stream()}, why)) __builtin_trap();
    return 0;
}
