// The debug MAP file: register-width records streamed during the pass, symbols at the end.
#include "asm.h"
#include "mapfile.h"

namespace {

const char TEMPMAPFNAME[] = "KVXTEMP.MAP";
constexpr size_t MAP_FLUSH = 1948;

void flush_map(Assembler& a) {
    if (!a.mapbuf.empty() && !a.host.write_bytes(a.MAPFILEHANDLE, a.mapbuf.data(), a.mapbuf.size()))
        a.map_failed = true;
    a.mapbuf.clear();
}

// Puts the complete temporary MAP file in place of `name`.  A rename does it at once; when the
// two names lie on different file systems the file is copied to a temporary file beside `name`
// first, so that `name` still appears only complete.
bool place_map(Assembler& a, const char* name) {
    if (a.host.rename_file(TEMPMAPFNAME, name)) return true;
    int in = a.host.open_file(TEMPMAPFNAME);
    pending::File temp;
    int out = in < 0 ? -1 : a.host.open_temp_file(name, temp);
    bool ok = out >= 0;
    uint8_t buf[16384];
    for (long n; ok && (n = a.host.read_bytes(in, buf, sizeof buf)) != 0;)
        ok = n > 0 && a.host.write_bytes(out, buf, size_t(n));
    a.host.close_file(in);
    a.host.close_file(out);
    if (!ok && out >= 0) a.host.discard_file(temp);
    ok = ok && a.host.commit_file(temp);
    if (ok) a.host.delete_file(TEMPMAPFNAME);
    return ok;
}

}  // namespace

bool listed_symbol(const Symbol& s);

void OPEN_MAP_FILE(Assembler& a) {
    if (!a.opt.map) return;
    a.MAPFILEHANDLE = a.host.open_new_file(TEMPMAPFNAME);
    if (a.MAPFILEHANDLE < 0) {
        // Before the pass no error format is set: the message goes out plainly.
        a.host.console("Error: ");
        a.host.console(message(Msg::CantOpenMap).text);
        a.host.console("\r\n");
        a.ERRORS++;
        return;
    }
    mapfile::put_tag(a.mapbuf, mapfile::SIZE_TAG);
}

void map_size_record(Assembler& a, uint8_t mode) {
    if (a.MAPFILEHANDLE < 0) return;
    mapfile::put_size_record(a.mapbuf, mapfile::size_record(a.PCADDR, mode));
    if (a.mapbuf.size() >= MAP_FLUSH) flush_map(a);
}

// The MAP file's name: the linkable file's (or else the object file's) with ".MAP" in place
// of its extension.
std::string map_file_name(const std::string& base) {
    size_t dot = base.rfind('.');
    size_t sep = base.find_last_of("/\\");
    std::string name = base;
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) name.resize(dot);
    return name + ".MAP";
}

void GEN_MAP_SYMBOLS(Assembler& a) {
    if (a.MAPFILEHANDLE < 0) return;
    if (!a.opt.output && !a.opt.link) {
        a.host.close_file(a.MAPFILEHANDLE);
        a.MAPFILEHANDLE = -1;
        a.host.delete_file(TEMPMAPFNAME);
        return;
    }
    a.host.console("\r\nWriting MAP file...");
    // The count field is 16 bits and a record holds at most 127 characters of a name.
    uint32_t count = 0;
    for (uint32_t i = 1; i < a.syms.size(); ++i)
        if (listed_symbol(a.syms[i]) && !(a.syms[i].flags & SF_MACRO) && count < mapfile::MAX_SYMBOLS) ++count;
    mapfile::put_tag(a.mapbuf, mapfile::SM32_TAG);
    mapfile::put_symbol_count(a.mapbuf, uint16_t(count));
    uint32_t written = 0;
    link_buckets(a);
    for (unsigned bucket = 0; bucket < 1024 && written < count; ++bucket) {
        for (uint32_t i = a.HASHTABLE[bucket]; i && written < count; i = a.syms[i].next) {
            const Symbol& s = a.syms[i];
            if (!listed_symbol(s)) continue;
            size_t n = s.len - 1u;
            if (n > mapfile::MAX_NAME) n = mapfile::MAX_NAME;
            mapfile::put_symbol(a.mapbuf, s.value, std::string_view(s.name, n));
            ++written;
            if (a.mapbuf.size() >= MAP_FLUSH) flush_map(a);
        }
    }
    flush_map(a);
    a.host.close_file(a.MAPFILEHANDLE);
    a.MAPFILEHANDLE = -1;
    std::string name = map_file_name(a.opt.link ? a.opt.link_name : a.opt.output_name);
    // The rename replaces a file of the final name in one step, so none is deleted first.
    if (a.map_failed || !place_map(a, name.c_str())) {
        // Neither the incomplete file nor an older one of that name is left.
        a.host.delete_file(TEMPMAPFNAME);
        if (!a.host.is_special_file(name.c_str())) a.host.delete_file(name.c_str());
        if (a.map_failed) {
            a.NEEDLF = true;
            report_write_error(a, name.c_str());
            a.host.console("\r\n");
            a.NEEDLF = false;
        } else {
            // The MAP file asked for cannot be made under its name: the run fails.
            a.host.console("\r\nError: ");
            a.host.console(message(Msg::CantOpenMap).text);
            a.host.console("\r\n");
            a.ERRORS++;
        }
        return;
    }
    a.host.console(" Done.\r\n");
}
