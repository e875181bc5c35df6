// The object image: a chain of blocks (code, included file, reserved space), each with the ROM
// position of its first byte, held in object buffers.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t OBJ_BUF = 32784;   // bytes of one object buffer
constexpr uint32_t OBJ_MARK = 32512;  // a new buffer is taken at a line end from here on
constexpr uint32_t OBJ_REC = 19;      // bytes of a block record in a buffer

// Block kinds.
constexpr uint8_t BK_CODE = 1;
constexpr uint8_t BK_FILE = 2;
constexpr uint8_t BK_WRITE = 4;  // output writing was on when the block started
constexpr uint8_t BK_GAP = 8;

struct ObjBlock {
    uint32_t length = 0;
    const char* file = nullptr;  // file blocks
    uint32_t rompos = 0;
    uint8_t kind = 0;
    uint16_t file_offset = 0;  // file blocks
    uint32_t buffer = 0;       // the buffer that holds the record and the code bytes
    uint32_t code = 0;         // offset of the first code byte in that buffer
};

// Where a byte of the image lies: a block and the offset of the byte in the block's code.
struct ObjPos {
    uint32_t block = 0;
    uint32_t offset = 0;
};

struct ObjectImage {
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    std::vector<ObjBlock> blocks;  // in chain order
    uint32_t cur = 0;              // the block being filled
    // Not beside wpos: the two counts that every write moves are added to one by one, which
    // costs fewer instructions than the vector addition a compiler makes of neighbours.
    uint32_t total = 0;            // code bytes written so far, over all blocks
    uint8_t* buf = nullptr;        // the current buffer: buffers.back()
    uint32_t code = 0;             // the current block's first code byte in it: blocks[cur].code
    uint32_t wpos = 0;             // write position in the current buffer
    uint32_t LENLASTBLK = 0;
};
