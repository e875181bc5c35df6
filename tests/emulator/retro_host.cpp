// A headless libretro frontend; the few API types it needs are declared here.
#include "retro_host.h"

#include <dlfcn.h>
#include <glob.h>

#include <cstdio>
#include <cstring>

namespace retro {
namespace {

// The libretro API, version 1: only what this frontend uses.
constexpr unsigned ENV_GET_CAN_DUPE = 3;
constexpr unsigned ENV_GET_SYSTEM_DIRECTORY = 9;
constexpr unsigned ENV_SET_PIXEL_FORMAT = 10;
constexpr unsigned ENV_GET_SAVE_DIRECTORY = 31;
// environment() stores one of these in pixel_format_ and video() decodes by it. Value 0 is also
// the field's initial value, so a core that never asks for a format is read as 0RGB1555.
constexpr unsigned PIXEL_0RGB1555 = 0, PIXEL_XRGB8888 = 1, PIXEL_RGB565 = 2;

// Crosses the C interface by pointer, so field order and types must stay as libretro.h has them;
// the same goes for the two structs below.
struct GameInfo {
    const char* path;
    const void* data;
    size_t size;
    const char* meta;
};
struct SystemInfo {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

// The API nests a geometry and a timing struct here; the flat form has the same layout, because
// the doubles are aligned the same way after the float.
struct AvInfo {
    unsigned base_width, base_height, max_width, max_height;
    float aspect_ratio;
    double fps, sample_rate;
};

using EnvironmentFn = bool (*)(unsigned, void*);
using VideoFn = void (*)(const void*, unsigned, unsigned, size_t);
using AudioSampleFn = void (*)(int16_t, int16_t);
using AudioBatchFn = size_t (*)(const int16_t*, size_t);
using InputPollFn = void (*)();
using InputStateFn = int16_t (*)(unsigned, unsigned, unsigned, unsigned);

// The callbacks of the API carry no user pointer; this names the host whose core is running.
Host* running_host = nullptr;

// False tells the core that a request is not supported, which is also the answer while no host is
// registered.
bool cb_environment(unsigned cmd, void* data) {
    return running_host && running_host->environment(cmd, data);
}
void cb_video(const void* data, unsigned w, unsigned h, size_t pitch) {
    if (running_host) running_host->video(data, w, h, pitch);
}
void cb_audio_sample(int16_t, int16_t) {}
// Returning the full count reports all samples as consumed, so the core has none left to offer
// again.
size_t cb_audio_batch(const int16_t*, size_t frames) { return frames; }
void cb_input_poll() {}
int16_t cb_input_state(unsigned, unsigned, unsigned, unsigned) { return 0; }

}  // namespace

// Entry points of the loaded core. open_core() fills it completely or not at all, so a non-null
// api_ means that every pointer is set.
struct Host::Api {
    void (*set_environment)(EnvironmentFn);
    void (*set_video_refresh)(VideoFn);
    void (*set_audio_sample)(AudioSampleFn);
    void (*set_audio_sample_batch)(AudioBatchFn);
    void (*set_input_poll)(InputPollFn);
    void (*set_input_state)(InputStateFn);
    void (*init)();
    void (*deinit)();
    unsigned (*api_version)();
    void (*get_system_info)(SystemInfo*);
    void (*get_system_av_info)(AvInfo*);
    bool (*load_game)(const GameInfo*);
    void (*unload_game)();
    void (*run)();
    void* (*get_memory_data)(unsigned);
    size_t (*get_memory_size)(unsigned);
};

// The order matters: the game is unloaded before deinit, and running_host is cleared only
// afterwards, so callbacks made during shutdown still reach this object. The library is closed
// last because the function pointers lead into it. After a failed open_core() api_ is null and
// only the library handle is released.
Host::~Host() {
    if (api_) {
        if (loaded_) api_->unload_game();
        api_->deinit();
        delete api_;
    }
    if (running_host == this) running_host = nullptr;
    if (lib_) dlclose(lib_);
}

bool Host::open_core(const std::string& path) {
    // running_host is set only once the entry points and the version have been checked, so a
    // failed attempt does not block a later host.
    if (running_host) {
        error_ = "only one core can run in a process";
        return false;
    }
    lib_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) {
        error_ = std::string("cannot load the core: ") + dlerror();
        return false;
    }
    // Filled as a local first: an early return leaves api_ null, and the destructor then does not
    // call deinit on a core that was never initialised.
    Api api{};
    struct Entry {
        const char* name;
        void** slot;
    };
    const Entry entries[] = {
        {"retro_set_environment", reinterpret_cast<void**>(&api.set_environment)},
        {"retro_set_video_refresh", reinterpret_cast<void**>(&api.set_video_refresh)},
        {"retro_set_audio_sample", reinterpret_cast<void**>(&api.set_audio_sample)},
        {"retro_set_audio_sample_batch", reinterpret_cast<void**>(&api.set_audio_sample_batch)},
        {"retro_set_input_poll", reinterpret_cast<void**>(&api.set_input_poll)},
        {"retro_set_input_state", reinterpret_cast<void**>(&api.set_input_state)},
        {"retro_init", reinterpret_cast<void**>(&api.init)},
        {"retro_deinit", reinterpret_cast<void**>(&api.deinit)},
        {"retro_api_version", reinterpret_cast<void**>(&api.api_version)},
        {"retro_get_system_info", reinterpret_cast<void**>(&api.get_system_info)},
        {"retro_get_system_av_info", reinterpret_cast<void**>(&api.get_system_av_info)},
        {"retro_load_game", reinterpret_cast<void**>(&api.load_game)},
        {"retro_unload_game", reinterpret_cast<void**>(&api.unload_game)},
        {"retro_run", reinterpret_cast<void**>(&api.run)},
        {"retro_get_memory_data", reinterpret_cast<void**>(&api.get_memory_data)},
        {"retro_get_memory_size", reinterpret_cast<void**>(&api.get_memory_size)},
    };
    for (const Entry& e : entries) {
        *e.slot = dlsym(lib_, e.name);
        if (!*e.slot) {
            error_ = std::string("the core has no ") + e.name;
            return false;
        }
    }
    if (api.api_version() != 1) {
        error_ = "the core speaks another libretro API version";
        return false;
    }
    api_ = new Api(api);
    // Must come before set_environment and init, since the core may call back from inside either;
    // without a registered host those requests would all be answered with false.
    running_host = this;
    api_->set_environment(cb_environment);
    api_->init();
    api_->set_video_refresh(cb_video);
    api_->set_audio_sample(cb_audio_sample);
    api_->set_audio_sample_batch(cb_audio_batch);
    api_->set_input_poll(cb_input_poll);
    api_->set_input_state(cb_input_state);
    SystemInfo info{};
    api_->get_system_info(&info);
    core_name_ = std::string(info.library_name ? info.library_name : "?") + " " +
                 (info.library_version ? info.library_version : "");
    return true;
}

bool Host::load_rom(const std::vector<uint8_t>& rom, const std::string& name) {
    if (!api_) {
        error_ = "no core loaded";
        return false;
    }
    // The core gets a pointer into this member copy, not into the caller's vector, so the image
    // lives as long as the host.
    rom_ = rom;
    GameInfo game{name.c_str(), rom_.data(), rom_.size(), nullptr};
    // This flag gates run_frames(), region_size() and the unload in the destructor.
    loaded_ = api_->load_game(&game);
    if (!loaded_) {
        error_ = "the core refused the cartridge image";
        return false;
    }
    // Frontends ask for the picture geometry after loading; cores choose their pixel format here.
    AvInfo av{};
    // The values are not used; video() takes the size from each delivered picture.
    api_->get_system_av_info(&av);
    return true;
}

// Pictures arrive through cb_video while run() executes, so last_frame() is up to date on return.
// Without a loaded game nothing happens.
void Host::run_frames(unsigned count) {
    for (unsigned i = 0; i < count && loaded_; ++i) api_->run();
}

size_t Host::region_size(Region region) const {
    if (!loaded_) return 0;
    // A null pointer counts as size 0, whatever size the core reports, so read() never copies from
    // a missing region.
    return api_->get_memory_data(static_cast<unsigned>(region))
               ? api_->get_memory_size(static_cast<unsigned>(region))
               : 0;
}

std::vector<uint8_t> Host::read(Region region, size_t offset, size_t len) const {
    size_t size = region_size(region);
    // Written as a subtraction because offset + len could wrap around. With size 0x20000, offset
    // 0x1FFFF and len 2, only 1 byte remains, so the result is empty.
    if (offset > size || len > size - offset) return {};
    const uint8_t* p =
        static_cast<const uint8_t*>(api_->get_memory_data(static_cast<unsigned>(region)));
    return std::vector<uint8_t>(p + offset, p + offset + len);
}

bool Host::environment(unsigned cmd, void* data) {
    switch (cmd) {
        case ENV_GET_CAN_DUPE:
            *static_cast<bool*>(data) = true;
            return true;
        case ENV_SET_PIXEL_FORMAT: {
            unsigned f = *static_cast<const unsigned*>(data);
            // Refusing an unknown format keeps the previous one in force, and video() only ever
            // sees the three it can decode.
            if (f != PIXEL_0RGB1555 && f != PIXEL_XRGB8888 && f != PIXEL_RGB565) return false;
            pixel_format_ = f;
            return true;
        }
        // The core receives a pointer into system_dir_, a member, so it stays valid after this
        // call.
        case ENV_GET_SYSTEM_DIRECTORY:
        case ENV_GET_SAVE_DIRECTORY:
            // No firmware and no save files: a directory that does not exist.
            *static_cast<const char**>(data) = system_dir_.c_str();
            return true;
        default:
            return false;
    }
}

// Converts the core's picture to tightly packed RGB. The pitch is the source row length in bytes
// and may exceed the visible width, so rows are located by it and not by width.
void Host::video(const void* data, unsigned width, unsigned height, size_t pitch) {
    if (!data) return;  // the previous frame is shown again
    frame_.width = width;
    frame_.height = height;
    frame_.rgb.assign(size_t(width) * height * 3, 0);
    const uint8_t* rows = static_cast<const uint8_t*>(data);
    for (unsigned y = 0; y < height; ++y) {
        const uint8_t* row = rows + y * pitch;
        uint8_t* out = &frame_.rgb[size_t(y) * width * 3];
        for (unsigned x = 0; x < width; ++x, out += 3) {
            if (pixel_format_ == PIXEL_XRGB8888) {
                uint32_t p;
                // Copying avoids an unaligned read; the shifts then work on the native-endian
                // value.
                std::memcpy(&p, row + x * 4, 4);
                out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p);
                continue;
            }
            uint16_t p;
            std::memcpy(&p, row + x * 2, 2);
            unsigned r, g, b;
            // Green has 6 bits here and loses its lowest, so all channels share the 5-bit
            // expansion below. Pixel 0x07E0 gives g = 63 >> 1 = 31.
            if (pixel_format_ == PIXEL_RGB565)
                r = (p >> 11) & 31, g = ((p >> 5) & 63) >> 1, b = p & 31;
            else
                r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            // Repeating the top bits in the low ones stretches 0..31 over the full 0..255: 31
            // becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
            out[0] = uint8_t(r << 3 | r >> 2);
            out[1] = uint8_t(g << 3 | g >> 2);
            out[2] = uint8_t(b << 3 | b >> 2);
        }
    }
}

namespace {

// Bitwise CRC-32 as PNG requires it. Passing an earlier result as crc continues that checksum over
// more data.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG and the zlib trailer store numbers high byte first: 0x12345678 is appended as 12 34 56 78.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// The length counts the body alone, while the CRC covers the type and the body. The type must have
// at least four characters.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    put32(png, uint32_t(body.size()));
    std::vector<uint8_t> crcbuf(type, type + 4);
    crcbuf.insert(crcbuf.end(), body.begin(), body.end());
    png.insert(png.end(), crcbuf.begin(), crcbuf.end());
    put32(png, crc32(crcbuf.data(), crcbuf.size()));
}

}  // namespace

bool write_png(const std::string& path, const Frame& frame) {
    if (frame.width == 0 || frame.height == 0) return false;
    std::vector<uint8_t> raw;  // each row: filter byte 0, then RGB
    for (unsigned y = 0; y < frame.height; ++y) {
        raw.push_back(0);
        const uint8_t* row = &frame.rgb[size_t(y) * frame.width * 3];
        raw.insert(raw.end(), row, row + frame.width * 3);
    }
    // Header of the zlib stream; read as one big-endian number, 0x7801 = 30721 = 31 * 991, and the
    // format demands a multiple of 31.
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    // Adler-32 over the uncompressed rows; b must add the already updated a.
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block has a 16-bit length, so the data is cut at 65535 bytes. A 256x224 picture has
    // 224 * 769 = 172256 bytes and becomes blocks of 65535, 65535 and 41186.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        // The lowest bit marks the final block, and the zero type bits above it mean stored data.
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
        // The format repeats the length as its complement, which decoders check.
        z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (n == 0) break;
    }
    put32(z, b << 16 | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, frame.width);
    put32(ihdr, frame.height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing comes first in the condition so that it happens even after a short write; it can
    // also reveal errors in flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

std::string find_core() {
    // The Debian packages of the bsnes-mercury core, in any multiarch library directory.
    const char* patterns[] = {
        "/usr/lib/*/libretro/bsnes_mercury_performance_libretro.so",
        "/usr/lib/*/libretro/bsnes_mercury_balanced_libretro.so",
        "/usr/lib/*/libretro/bsnes_mercury_accuracy_libretro.so",
        "/usr/lib/libretro/bsnes_mercury_*_libretro.so",
    };
    // The order of the patterns is the order of preference; within one pattern glob sorts its
    // matches and the first is taken.
    for (const char* pattern : patterns) {
        glob_t g{};
        std::string found;
        // The path is copied into a string here because globfree() releases the match list.
        if (glob(pattern, 0, nullptr, &g) == 0 && g.gl_pathc > 0) found = g.gl_pathv[0];
        globfree(&g);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace retro
