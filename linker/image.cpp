/*
 * Writes the finished ROM image to the ROM file, to a download backend, or to both. splurge walks
 * L.blocks in ROM order, fills the gaps between blocks with 0xFF and passes each piece to emit,
 * which serves both destinations. Included binaries are read from disk at this point by
 * copy_binary, in pieces of at most PIECE bytes. Errors set L.error, which ends the walk and
 * decides whether the ROM file is kept; a failed write of the ROM file throws LinkAborted instead.
 */
#include <memory>

#include "linker.h"

namespace {

// Writes one piece of the image to the ROM file and hands it to the download.
void emit(Linker& L, const uint8_t* data, size_t n) {
    if (L.outputfile && std::fwrite(data, 1, n, L.outputfile) != n) {
        say(L, "Error writing file.\n");
        throw LinkAborted{255};
    }
    // The length fits 16 bits: code and copied pieces have at most 32768 bytes, filler pieces at
    // most 64512, the largest size -B accepts.
    if (L.sendtokvx && L.sender) L.sender->sendblock(data, uint16_t(n));
}

// Copies an included binary's bytes; false (after the message) when the file cannot supply them.
bool copy_binary(Linker& L, const memblock& b, std::vector<uint8_t>& transfer) {
    // loadfile stored the seek low byte first, so bytes 00 02 give offset 512; the name ends at
    // the zero appended there.
    uint16_t seek = uint16_t(b.mem[0] | (b.mem[1] << 8));
    std::string name(reinterpret_cast<const char*>(b.mem.data() + 2));
    std::FILE* f = open_read(name, "rb");
    if (!f) {
        say(L, "Error: Unable to open file: %s.\n", name.c_str());
        L.error = 1;
        return false;
    }
    setbufsize(L, f);
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // Checked before the first emit, so a file that is too short puts nothing in the image. The
    // sum is made in 64 bits because offset plus length could wrap in 32.
    if (size < 0 || uint64_t(size) < uint64_t(seek) + b.len || std::fseek(f, seek, SEEK_SET) != 0) ok = false;
    for (uint32_t left = b.len; ok && left;) {
        size_t n = left < transfer.size() ? left : transfer.size();
        if (std::fread(transfer.data(), 1, n, f) != n) {
            ok = false;
            break;
        }
        emit(L, transfer.data(), n);
        left -= uint32_t(n);
    }
    std::fclose(f);
    if (!ok) {
        say(L, "Error: File %s is too short: its block needs %lu bytes from offset %u.\n", name.c_str(),
            (unsigned long)b.len, unsigned(seek));
        L.error = 1;
    }
    return ok;
}

}  // namespace

void splurge(Linker& L) {
    if (L.outputfile && L.sendtokvx) say(L, "Sending & Writing Image.\n");
    else if (L.outputfile) say(L, "Writing Image.\n");
    else say(L, "Sending Image.\n");
    std::vector<uint8_t> transfer(PIECE);
    // The option parser refuses a size of 0; the default stands in should one ever arrive.
    std::vector<uint8_t> filler(L.fillersize ? L.fillersize : 10240, 0xFF);
    if (L.outputfile) setbufsize(L, L.outputfile);
    bool sending = false;
    if (L.sendtokvx) {
        std::string why;
        SendTarget t{L.ADSmode, L.ADSsuperchild, L.ADScicflag, L.hubcard, L.hubport, L.portad, L.rtype};
        if (!L.sender) {
            // Linked into a program without port access (the fuzzing targets, some tests).
            say(L, "Error: This program has no port access and cannot download.\n");
            L.error = 1;
        } else if (!L.sender->start(t, why)) {
            say(L, "Error: %s.\n", why.c_str());
            L.error = 1;
        } else {
            sending = true;
        }
    }
    uint64_t cur = 0;
    for (auto it = L.blocks.begin(); it != L.blocks.end() && !L.cb() && !L.error; ++it) {
        const memblock& b = *it->second;
        if (b.len == 1 && L.sendtokvx && L.hubcard == 0) {
            say(L,
                "Error: (%s) Block of 1 byte cannot be downloaded to the printer port.\nRectification: add a couple "
                "of bytes at rom location: %lx.\n",
                b.filename->c_str(), (unsigned long)b.pos);
            L.error = 1;
            break;
        }
        if (b.len == 0) continue;
        // With 10240 bytes of filler, a gap of 32768 goes out as three full pieces and a last one
        // of 2048.
        if (b.pos > cur) {
            uint64_t gap = b.pos - cur;
            while (gap > filler.size()) {
                emit(L, filler.data(), filler.size());
                gap -= filler.size();
            }
            emit(L, filler.data(), size_t(gap));
        }
        if (b.type == 0) emit(L, b.mem.data(), b.len);
        else if (b.type == 1) copy_binary(L, b, transfer);
        else {
            say(L, "Error: Unrecognised memory block type.\n");
            L.error = 1;
        }
        cur = b.end();
    }
    if (L.outputfile) {
        // The ROM file takes its name only when the whole image went into it.
        bool bad = !close_write(L.outputfile, L.outputtemp, !L.error && !L.cb());
        // Cleared before the throw, so that the close_write at the end of run_veldor gets a null
        // stream and does nothing.
        L.outputfile = nullptr;
        if (bad) {
            say(L, "Error writing file.\n");
            throw LinkAborted{255};
        }
    }
    // Runs also when an error or a break ended the walk early, but not when start failed.
    if (sending) {
        std::string why;
        if (!L.sender->finish(why)) {
            say(L, "Error: %s.\n", why.c_str());
            L.error = 1;
        }
    }
}
