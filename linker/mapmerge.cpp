/*
 * Merges the MAP files of the linked objects into one, named after the ROM file. GenMapFile goes
 * through the object words in L.mapnames, and AddMapFile reads each MAP through a shared input
 * buffer. Size records pass straight to the output, while symbols are collected in maphash,
 * without duplicates, until WriteSym32 writes them at the end behind their count. A MAP that is
 * absent, empty or has an unknown tag ends the merge with an error, and no merged file is kept. A
 * failed write throws LinkAborted.
 */
#include <cctype>
#include <cstring>
#include <unordered_set>

#include "linker.h"
#include "mapfile.h"

namespace {

// Holds a full read of MAPREAD bytes behind the ones left unread: a request is at most 255 bytes,
// so fewer than 255 are left over.
constexpr size_t MAPBUF = 17000;
constexpr size_t MAPREAD = 16000;   // bytes taken from the file per read
constexpr size_t MAPFLUSH = 15900;  // the output buffer is written out from this fill on

struct symbol {
    std::string name;
    uint32_t value;
};

struct MapMerge {
    Linker& L;
    std::vector<uint8_t> mapinbuf, mapoutbuf;
    size_t mapinptr = 0, mapinsize = 0;
    std::FILE* mapinfd = nullptr;
    std::FILE* mapoutfd = nullptr;
    std::vector<std::vector<symbol>> maphash;
    std::unordered_set<std::string> seen;  // value and name of every entry, for the duplicate test
    uint32_t total_new_symbols = 0;
    bool full_reported = false;
    std::string current;  // the MAP file being read

    explicit MapMerge(Linker& l) : L(l), maphash(mapfile::HASH_CHAINS) {}

    // Takes `count` bytes from the input; false when the file cannot supply them.
    bool GetMapData(uint8_t* dst, size_t count) {
        // With 16000 bytes held and 2 unread, a request for 4 moves those 2 to the front and reads
        // up to 16000 more behind them. A false return consumes nothing.
        if (mapinsize - mapinptr < count) {
            std::memmove(mapinbuf.data(), mapinbuf.data() + mapinptr, mapinsize - mapinptr);
            mapinsize -= mapinptr;
            mapinptr = 0;
            size_t room = MAPBUF - mapinsize;
            size_t got = std::fread(mapinbuf.data() + mapinsize, 1, room < MAPREAD ? room : MAPREAD, mapinfd);
            mapinsize += got;
            if (mapinsize < count) return false;
        }
        std::memcpy(dst, mapinbuf.data() + mapinptr, count);
        mapinptr += count;
        return true;
    }
    // Valid for the bytes the last GetMapData handed out, which are still in the buffer.
    void BackMapData(size_t count) { mapinptr -= count; }

    void WriteMapData(const uint8_t* src, size_t count) {
        mapoutbuf.insert(mapoutbuf.end(), src, src + count);
        if (mapoutbuf.size() >= MAPFLUSH) FlushMapData();
    }
    void FlushMapData() {
        if (!mapoutbuf.empty() && std::fwrite(mapoutbuf.data(), 1, mapoutbuf.size(), mapoutfd) != mapoutbuf.size()) {
            say(L, "Error writing file.\n");
            throw LinkAborted{255};
        }
        mapoutbuf.clear();
    }

    // Copies size records to the output at once, up to the first four bytes that are not one;
    // these are put back so that AddMapFile can read them as the next tag.
    void ParseSizes() {
        uint8_t r[4];
        while (GetMapData(r, 4)) {
            if (!mapfile::is_size_record(uint32_t(r[3]) << 24)) {
                BackMapData(4);
                return;
            }
            WriteMapData(r, 4);
        }
    }

    // The file ends before the symbols its count promises: the ones read are merged.
    void cut_short(unsigned count, unsigned read) {
        say(L, "Warning: MAP file %s ends after %u of its %u symbols.\n", current.c_str(), read, count);
    }

    void ParseSym32() {
        uint8_t c[2];
        if (!GetMapData(c, 2)) return;
        unsigned count = unsigned(c[0] | (c[1] << 8));
        for (unsigned i = 0; i < count; ++i) {
            uint8_t v[4], len;
            char name[256];
            if (!GetMapData(v, 4) || !GetMapData(&len, 1)) return cut_short(count, i);
            // The length is one byte, so the name fits the 256-byte array. A bad length ends this
            // file's symbols, but the ones read before it stay merged.
            if (len == 0 || len > mapfile::MAX_NAME) {
                say(L, "Warning: Bad symbol record in MAP file %s.\n", current.c_str());
                return;
            }
            if (!GetMapData(reinterpret_cast<uint8_t*>(name), len)) return cut_short(count, i);
            // The four value bytes come first, so one name with two values gives two entries,
            // while a repeat of both is dropped.
            std::string key(reinterpret_cast<char*>(v), 4);
            key.append(name, len);
            if (seen.count(key)) continue;
            // Tested after the duplicate check, so repeats still pass quietly when the table is
            // full.
            if (total_new_symbols >= mapfile::MAX_SYMBOLS) {
                if (!full_reported) say(L, "Warning: The MAP file holds at most 65535 symbols; the rest are left out.\n");
                full_reported = true;
                return;
            }
            seen.insert(key);
            maphash[mapfile::MapHash(std::string_view(name, len))].push_back(
                {std::string(name, len), uint32_t(v[0] | (v[1] << 8) | (v[2] << 16) | (uint32_t(v[3]) << 24))});
            ++total_new_symbols;
        }
    }

    // Writes the count ahead of the symbols, which is why they are held back until the last file
    // is read. The cast relies on the limit in ParseSym32.
    void WriteSym32() {
        std::vector<uint8_t> piece;
        mapfile::put_tag(piece, mapfile::SM32_TAG);
        mapfile::put_symbol_count(piece, uint16_t(total_new_symbols));
        WriteMapData(piece.data(), piece.size());
        for (const auto& chain : maphash)
            for (const symbol& s : chain) {
                piece.clear();
                mapfile::put_symbol(piece, s.value, s.name);
                WriteMapData(piece.data(), piece.size());
            }
    }

    // Merges the MAP file of one object; true to abandon the MAP.
    bool AddMapFile(const std::string& object) {
        current = AddExtFname(object, ".MAP");
        // Drops bytes left over from the file before, whose reading may have stopped ahead of its
        // end.
        mapinptr = mapinsize = 0;
        mapinfd = open_read(current, "rb");
        long size = -1;
        if (mapinfd && std::fseek(mapinfd, 0, SEEK_END) == 0) size = std::ftell(mapinfd);
        // An empty file is refused like a missing one. The size test comes first, so fseek is not
        // called on a null stream.
        if (size <= 0 || std::fseek(mapinfd, 0, SEEK_SET) != 0) {
            say(L, "Error: Couldn't open file %s.\n", current.c_str());
            if (mapinfd) std::fclose(mapinfd);
            mapinfd = nullptr;
            return true;
        }
        bool abandon = false;
        uint8_t tag[4];
        while (GetMapData(tag, 4)) {
            if (std::memcmp(tag, mapfile::SIZE_TAG, 4) == 0) {
                ParseSizes();
            } else if (std::memcmp(tag, mapfile::SM32_TAG, 4) == 0) {
                ParseSym32();
                break;
            } else {
                say(L, "\n\nInvalid header in MAP file.\n");
                abandon = true;
                break;
            }
        }
        std::fclose(mapinfd);
        mapinfd = nullptr;
        return abandon;
    }

    // Merges the MAP files of the objects a list file names; true to abandon the MAP.
    bool AddMapList(const std::string& list) {
        std::FILE* f = open_read(list, "r");
        if (!f) {
            say(L, "Error: Couldn't open file %s.\n", list.c_str());
            return true;
        }
        std::string word;
        int c = 0;
        bool abandon = false;
        while (!abandon) {
            word.clear();
            while ((c = std::fgetc(f)) != EOF && std::isspace(c)) {
            }
            if (c == EOF) break;
            do word += char(c);
            while ((c = std::fgetc(f)) != EOF && !std::isspace(c));
            abandon = AddMapFile(word);
        }
        std::fclose(f);
        return abandon;
    }
};

}  // namespace

void GenMapFile(Linker& L) {
    say(L, "Building debugger MAP file.\n");
    MapMerge m(L);
    m.mapinbuf.resize(MAPBUF);
    m.mapoutbuf.reserve(MAPBUF);
    mapfile::put_tag(m.mapoutbuf, mapfile::SIZE_TAG);
    // The merged file is written beside its name and takes it only when complete.
    pending::File temp;
    m.mapoutfd = open_write(L.mapfname, temp);
    if (!m.mapoutfd) {
        say(L, "Can't create output file \"%s\"\n", L.mapfname.c_str());
        L.error = 1;  // the MAP file asked for is missing: the link fails
        return;
    }
    try {
        for (const std::string& word : L.mapnames) {
            bool abandon = word[0] == '@' ? m.AddMapList(word.substr(1)) : m.AddMapFile(word);
            if (abandon) {
                // A half-merged MAP would mislead the debugger: it is not kept.
                close_write(m.mapoutfd, temp, false);
                L.error = 1;
                return;
            }
        }
        m.WriteSym32();
        // This buffer is separate from the stream's own, so it must be emptied before close_write
        // completes the file.
        m.FlushMapData();
    } catch (...) {
        // Removes the temporary file, then passes the exception on to run_veldor, which turns it
        // into an exit status.
        close_write(m.mapoutfd, temp, false);
        throw;
    }
    if (!close_write(m.mapoutfd, temp, true)) {
        say(L, "Error writing file.\n");
        throw LinkAborted{255};
    }
}
