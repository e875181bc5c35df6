// romsum: completes the cartridge header of a LoROM image written by the linker: computes the
// checksum over the whole image, stores it and its complement in the header, and shows what
// the header says.
//
//   romsum ROM        patch ROM in place, print one line about its header, exit status 0
//   romsum -c ROM     only check: exit status 1 when the stored checksum is not right
//   romsum -h         this usage text
//
// The header stands at image offset 0x7FC0: map mode at 0x7FD5, cartridge type at 0x7FD6,
// ROM size at 0x7FD7, coprocessor RAM size at 0x7FBD, the checksum's complement at 0x7FDC and
// the checksum at 0x7FDE (both little-endian).  The checksum is the low 16 bits of the sum of
// every byte of the image, counted with the complement and checksum fields holding FF FF 00 00
// (the sum of those four bytes is the same for every pair of a checksum and its complement).
// The image must be a whole power of two of at least 32 KB, the sizes whose sum the console's
// software and its emulators agree on; anything else is refused with a message.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t MAP_MODE = 0x7FD5, CART_TYPE = 0x7FD6, ROM_SIZE = 0x7FD7, COPRO_RAM = 0x7FBD;
constexpr size_t COMPLEMENT = 0x7FDC, CHECKSUM = 0x7FDE;

unsigned get16(const std::vector<uint8_t>& d, size_t at) { return d[at] | d[at + 1] << 8; }
void put16(std::vector<uint8_t>& d, size_t at, unsigned v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

unsigned checksum(const std::vector<uint8_t>& d) {
    uint32_t sum = 0;
    for (size_t i = 0; i < d.size(); ++i) sum += d[i];
    for (size_t i = COMPLEMENT; i < CHECKSUM + 2; ++i) sum -= d[i];
    return (sum + 0xFF + 0xFF) & 0xFFFF;
}

int usage(std::FILE* f, int status) {
    std::fputs("usage: romsum [-c] ROM\n"
               "Stores the checksum and its complement in the header of a LoROM cartridge image.\n",
               f);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))
        return usage(stdout, 0);
    bool check_only = argc == 3 && std::strcmp(argv[1], "-c") == 0;
    if (argc != 2 + check_only || argv[argc - 1][0] == '\0' || (!check_only && argv[1][0] == '-'))
        return usage(stderr, 2);
    const char* path = argv[argc - 1];
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "romsum: %s: cannot open: %s\n", path, std::strerror(errno));
        return 1;
    }
    std::vector<uint8_t> d;
    uint8_t buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && d.size() <= (64u << 20)) d.insert(d.end(), buf, buf + n);
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) {
        std::fprintf(stderr, "romsum: %s: cannot read\n", path);
        return 1;
    }
    if (d.size() < 0x8000 || d.size() > (16u << 20) || (d.size() & (d.size() - 1)) != 0) {
        std::fprintf(stderr,
                     "romsum: %s: the image is %zu bytes; a LoROM image must be a power of two from "
                     "32 KB to 16 MB (fill it up to the end of its last bank)\n",
                     path, d.size());
        return 1;
    }
    if ((d[MAP_MODE] & 0xEF) != 0x20) {
        std::fprintf(stderr, "romsum: %s: the map mode at 0x7FD5 is $%02X, not a LoROM mode ($20 or $30)\n",
                     path, d[MAP_MODE]);
        return 1;
    }
    unsigned sum = checksum(d);
    if (check_only) {
        bool ok = get16(d, CHECKSUM) == sum && get16(d, COMPLEMENT) == (sum ^ 0xFFFF);
        std::printf("%s: checksum $%04X, complement $%04X: %s\n", path, get16(d, CHECKSUM),
                    get16(d, COMPLEMENT), ok ? "right" : "wrong");
        return ok ? 0 : 1;
    }
    put16(d, COMPLEMENT, sum ^ 0xFFFF);
    put16(d, CHECKSUM, sum);
    f = std::fopen(path, "r+b");
    bool written = f && std::fseek(f, long(COMPLEMENT), SEEK_SET) == 0 && std::fwrite(&d[COMPLEMENT], 1, 4, f) == 4;
    if (f && std::fclose(f) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "romsum: %s: cannot write the checksum\n", path);
        return 1;
    }
    unsigned ram = d[COPRO_RAM];
    std::printf("%s: %zu KB, map mode $%02X, cartridge type $%02X, ROM size code $%02X, "
                "coprocessor RAM %s, checksum $%04X\n",
                path, d.size() / 1024, d[MAP_MODE], d[CART_TYPE], d[ROM_SIZE],
                ram == 0 ? "none" : ram > 10 ? "of an unknown size" : (std::to_string(1u << ram) + " KB").c_str(), sum);
    return 0;
}
