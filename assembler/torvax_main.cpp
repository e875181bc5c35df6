// Program entry of both assembler builds; they differ only in their host variant and texts.
#include <cstdio>
#include <string>
#include <vector>

#include "asm.h"

int main(int argc, char** argv) {
#ifdef TORVAX_EXTENDED
    const Variant v{"Torvax-Extender v1.40 (DBR=OFF)", "TORVAXX", HostVariant::Extended};
#else
    const Variant v{"Torvax v1.40 (DBR=OFF)", "TORVAX", HostVariant::Standard};
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    Host host(v.host);
    int status = run_torvax(args, host, v);
    host.flush();
    if (host.output_failed()) std::fputs("torvax: the console output could not be written\n", stderr);
    return status;
}
