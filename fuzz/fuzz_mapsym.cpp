// Coverage-guided fuzzing of mapsym.  An input is a MAP file; the program turns it into a
// symbol file in the target's private folder, as from its command line.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

// The tool is one file; its entry point is renamed so that the target can call it.
#define main mapsym_main
#include "../tools/mapsym.cpp"
#undef main

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::absolute_artifacts(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in = fuzz::in_dir("in.MAP"), out = fuzz::in_dir("out.sym");
    fuzz::write_file(in, data, size);
    std::vector<char*> argv = {const_cast<char*>("mapsym"), &in[0], &out[0], nullptr};
    // Its refusals go to the standard error stream, which nobody reads here.
    std::FILE* err = stderr;
    stderr = fuzz::null_stream();
    mapsym_main(3, argv.data());
    stderr = err;
    return 0;
}
