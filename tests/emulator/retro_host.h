// A headless libretro frontend: loads an emulator core with dlopen, boots a cartridge image,
// runs frames without sound, picture or input, and reads the core's memory regions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace retro {

// The memory regions that the core's memory interface exposes.
enum class Region : unsigned { cartridge_ram = 0, work_ram = 2 };

// The last picture the core delivered, as 8-bit RGB rows.
struct Frame {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

class Host {
public:
    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host();

    // Loads the core; false with error() set when it cannot be opened or lacks an entry point.
    bool open_core(const std::string& path);
    // Boots a cartridge image held in memory; false with error() set when the core refuses it.
    bool load_rom(const std::vector<uint8_t>& rom, const std::string& name);
    void run_frames(unsigned count);
    // A copy of len bytes at offset of a region; empty when the region is absent or too small.
    std::vector<uint8_t> read(Region region, size_t offset, size_t len) const;
    size_t region_size(Region region) const;
    const Frame& last_frame() const { return frame_; }
    const std::string& error() const { return error_; }
    const std::string& core_name() const { return core_name_; }

    // Called by the core's callbacks (which carry no user pointer) through the one running host.
    bool environment(unsigned cmd, void* data);
    void video(const void* data, unsigned width, unsigned height, size_t pitch);

private:
    struct Api;
    void* lib_ = nullptr;
    Api* api_ = nullptr;
    bool loaded_ = false;
    unsigned pixel_format_ = 0;   // 0RGB1555 until the core asks for another
    std::vector<uint8_t> rom_;    // the core may keep pointing into the image
    std::string system_dir_ = "/nonexistent";
    std::string core_name_;
    Frame frame_;
    std::string error_;
};

// Writes an RGB frame as a PNG file (stored deflate blocks, no compression library needed).
bool write_png(const std::string& path, const Frame& frame);

// Finds an installed core that emulates the console with its graphics coprocessor;
// empty when none is installed.
std::string find_core();

}  // namespace retro
