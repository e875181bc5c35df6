// The symbol listing: every permanent symbol with its value, in symbol-table order.
#include "asm.h"

namespace {

// Symbols of the listing and the MAP file: no macros, SET symbols, locals, placeholders, externs.
constexpr uint8_t NOT_LISTED = SF_MACRO | SF_SET | SF_LOCAL | SF_UNDEF | SF_EXTERN;

}  // namespace

bool listed_symbol(const Symbol& s) { return (s.flags & NOT_LISTED) == 0; }

void WRITESYMBOLS(Assembler& a) {
    if (!a.opt.symlist) return;
    // Written beside its name, which it takes when complete.
    pending::File temp;
    int h = a.host.open_temp_file(a.opt.sym_name.c_str(), temp);
    if (h < 0) {
        NEEDCR(a);
        a.host.console("Can't open output file....");
        a.ERRORS++;  // the listing asked for is missing: the run has failed
        return;
    }
    std::string out;
    char hex[9];
    bool ok = true;
    link_buckets(a);
    for (unsigned bucket = 0; bucket < 1024; ++bucket) {
        for (uint32_t i = a.HASHTABLE[bucket]; i; i = a.syms[i].next) {
            const Symbol& s = a.syms[i];
            if (!listed_symbol(s)) continue;
            out.append(s.name, s.len - 1u);
            out += "\t$";
            BIN2HEXL(s.value, hex);
            out += hex;
            out += "\r\n";
            if (out.size() >= 32768) {
                ok = ok && a.host.write_bytes(h, out.data(), out.size());
                out.clear();
            }
        }
    }
    ok = ok && a.host.write_bytes(h, out.data(), out.size());
    a.host.close_file(h);
    if (!ok) a.host.discard_file(temp);
    if (!ok || !a.host.commit_file(temp)) report_write_error(a, a.opt.sym_name.c_str());
}
