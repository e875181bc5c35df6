# Writes one program, N source lines long in torvax's language, in the language of torvax,
# 64tass or ca65, so that the three assemblers can be timed on the same work and their ROM bytes
# compared.  Variables (awk -v):
#   lang    torvax | 64tass | ca65 | ld65cfg (the ld65 memory layout of the ca65 program)
#   n       source lines of the torvax program (the peers' files hold the same units)
#   macros  1: macros, REPT and IRP as written by hand; 0: the same code written out in full
#   objs    0: one source file; K: the program split into K objects with PUBLIC/EXTERN names
#   obj     with objs: the object to write (0 .. objs-1)
# The program is a list of units of about fifty lines: labels and local labels, forward and
# backward branches, the common addressing modes, 8- and 16-bit immediates under the width
# directives, equates with expressions, DB/DW tables, two macro calls, a REPT block with IRP,
# a true and a skipped conditional, comments.  Every unit has the same size in bytes; the units
# fill 32 KB banks that all run at $8000 (a banked cartridge), each bank padded to its end.
# Lines end in CR LF.

function out(s) { lines++; if (!dry) printf "%s\r\n", s }

# An instruction line in the dialect: mnemonic and operand as torvax writes them, then as the
# peers do when they differ ("" = the same, lower-cased).
function ins(label, m, op, op64, opca,    l, o) {
    if (lang == "torvax") { out(label "\t" m (op == "" ? "" : "\t" op)); return }
    o = (lang == "64tass") ? op64 : opca
    if (o == "") o = tolower(op)
    l = label
    if (substr(l, 1, 1) == ".") l = (lang == "64tass" ? "_" : "@") substr(l, 2)
    if (lang == "ca65" && l != "") l = l ":"
    sub(/\..*/, "", m)  # the size suffix is torvax's
    out(l "\t" tolower(m) (o == "" ? "" : "\t" o))
}

function directive(t, s64, sca) {
    if (lang == "torvax") out(t)
    else if (lang == "64tass") out(s64)
    else out(sca)
}

function hex(v, d) { return sprintf("$%0" d "X", v) }

function header() {
    if (lang == "torvax") {
        out("; Benchmark program: " units " units, " banks_total " banks of 32 KB")
        out("DEBUG\tEQU\t0")
        if (macros) {
            out("; MOVB src,dst: copies a byte")
            out("MOVB\tMACRO")
            out("\tLDA\t\\1")
            out("\tSTA\t\\2")
            out("\tENDM")
            out("; ADDB src,val,dst: dst = src + val")
            out("ADDB\tMACRO\t[src,val,dst]")
            out("\tLDA\t{src}")
            out("\tCLC")
            out("\tADC\t#{val}")
            out("\tSTA\t{dst}")
            out("\tENDM")
        }
    } else if (lang == "64tass") {
        out("; Benchmark program: " units " units")
        out("\t.cpu \"65816\"")
        out("DEBUG = 0")
        if (macros) {
            out("MOVB\t.macro")
            out("\tlda\t\\1")
            out("\tsta\t\\2")
            out("\t.endm")
            out("ADDB\t.macro\tsrc,val,dst")
            out("\tlda\t\\src")
            out("\tclc")
            out("\tadc\t#\\val")
            out("\tsta\t\\dst")
            out("\t.endm")
        }
    } else {
        out("; Benchmark program: " units " units")
        out("\t.p816")
        out("DEBUG = 0")
        if (macros) {
            out(".macro MOVB src,dst")
            out("\tlda\tsrc")
            out("\tsta\tdst")
            out(".endmacro")
            out(".macro ADDB src,val,dst")
            out("\tlda\tsrc")
            out("\tclc")
            out("\tadc\t#val")
            out("\tsta\tdst")
            out(".endmacro")
        }
    }
}

# Bank b holds ROM positions b*32K on and runs at $bb8000 (bank numbers wrap after 255).
function bank_start(b) {
    if (lang == "torvax") out("\tORG\t" sprintf("$%02X8000", b % 256) "," b * 32768)
    else if (lang == "64tass") { out("* = " b * 32768); out("\t.logical " sprintf("$%02X8000", b % 256)) }
    else out("\t.segment \"B" b "\"")
}

function bank_end() {
    if (lang == "torvax") out("\tDS\t$8000-(*&$7FFF)")
    else if (lang == "64tass") { out("\t.fill $8000-(*&$7fff),0"); out("\t.here") }
    # ld65 pads each memory area to its end.
}

# The units that live in another object: named in EXTERN lists.
function is_extern(u) { return objs && (u < first || u >= last) }

function unit(i,    g, f, t, k, v) {
    g = i % 4096
    f = i % 3
    out("; unit " i ": copy, count and call")
    if (lang == "torvax") {
        out("C" i "\tEQU\t" g "*4+$10")
        out("F" i "\tEQU\t" f)
    } else {
        out("C" i " = " g "*4+$10")
        out("F" i " = " f)
    }
    # Four repetitions, each with its own value (before the unit's label: ca65 scopes its
    # cheap local labels between ordinary symbols, and V is one).
    v[0] = i % 50; v[1] = v[0] + 50; v[2] = (v[0] * 3) % 97 + 100; v[3] = 250 - v[0]
    if (macros) {
        if (lang == "torvax") {
            out("\tREPT\t4")
            out("\tIRP\tV," v[0] "," v[1] "," v[2] "," v[3])
            out("\tLDA\t#V")
            out("\tSTA\tV")
            out("\tENDR")
        } else if (lang == "64tass") {
            out("\t.for V in [" v[0] "," v[1] "," v[2] "," v[3] "]")
            out("\tlda\t#V")
            out("\tsta\tV")
            out("\t.next")
        } else {
            out("\t.repeat 4,K")
            out("V\t.set " v[0] "*(K=0)+" v[1] "*(K=1)+" v[2] "*(K=2)+" v[3] "*(K=3)")
            out("\tlda\t#V")
            out("\tsta\tV")
            out("\t.endrepeat")
        }
    } else {
        for (k = 0; k < 4; k++) {
            ins("", "LDA", "#" v[k])
            ins("", "STA", "" v[k])
        }
    }
    ins("U" i, "SEP", "#$30")
    directive("\tSHORTA", "\t.as", "\t.a8")
    directive("\tSHORTI", "\t.xs", "\t.i8")
    ins("", "LDA", "#" hex(i % 256, 2))
    ins("", "STA", hex((3 * i) % 256, 2))
    ins("", "LDA", hex(256 + (7 * i) % 65000, 4) ",X")
    ins("", "STA", hex(256 + (11 * i) % 65000, 4) ",Y")
    ins("", "LDA", "($20),Y")
    ins("", "STA", "[$30],Y")
    v[0] = sprintf("$7E%04X", (13 * i) % 65536)
    ins("", "LDA.L", v[0], "@l " v[0], "f:" v[0])
    ins("", "STA.L", "$7E2000,X", "@l $7e2000,x", "f:$7e2000,x")
    ins("", "LDA", "$03,S")
    ins("", "LDX", "#" (1 + i % 100))
    ins(".l1", "DEX")
    ins("", "BNE", ".l1", "_l1", "@l1")
    ins("", "CPX", "#$10")
    ins("", "BEQ", ".l2", "_l2", "@l2")
    ins("", "INC", "A")
    ins(".l2", "REP", "#$20")
    directive("\tLONGA", "\t.al", "\t.a16")
    ins("", "LDA", "#" hex((37 * i) % 65536, 4))
    ins("", "ADC", "#C" i, "#C" i, "#C" i)
    ins("", "AND", "#(C" i "+1)&$7FFF", "#(C" i "+1)&$7fff", "#(C" i "+1)&$7fff")
    ins("", "SEP", "#$20")
    directive("\tSHORTA", "\t.as", "\t.a8")
    # A call within the bank: the next unit, or from the bank's last unit its first one.
    t = i + 1
    if ((t - first) % UPB == 0 || t >= last) t = first + int((i - first) / UPB) * UPB
    ins("", "JSR", "U" t, "U" t, "U" t)
    # A long call into another part of the program (another object when split).
    t = objs ? (i + per) % units : int(i / 2)
    ins("", "JSL", "U" t, "U" t, "U" t)
    directive("\tIF\tF" i, "\t.if F" i, "\t.if F" i)
    ins("", "LDY", "#1")
    directive("\tELSEIF", "\t.else", "\t.else")
    ins("", "LDY", "#2")
    directive("\tENDC", "\t.endif", "\t.endif")
    directive("\tIF\tDEBUG", "\t.if DEBUG", "\t.if DEBUG")
    ins("", "LDA", "#$FF")
    ins("", "STA", "$2100")
    ins("", "JSR", "DEBUGHOOK", "DEBUGHOOK", "DEBUGHOOK")
    directive("\tENDC", "\t.endif", "\t.endif")
    if (macros) {
        if (lang == "torvax") {
            out("\tMOVB\t$20,$22")
            out("\tADDB\t$24," (i % 200) ",$25")
        } else if (lang == "64tass") {
            out("\t#MOVB\t$20,$22")
            out("\t#ADDB\t$24," (i % 200) ",$25")
        } else {
            out("\tMOVB\t$20,$22")
            out("\tADDB\t$24," (i % 200) ",$25")
        }
    } else {
        ins("", "LDA", "$20")
        ins("", "STA", "$22")
        ins("", "LDA", "$24")
        ins("", "CLC")
        ins("", "ADC", "#" (i % 200))
        ins("", "STA", "$25")
    }
    ins("", "JMP", ".l3", "_l3", "@l3")
    if (lang == "torvax") out("\tDB\t1,2,C" i "&$FF,\"ab\"")
    else if (lang == "64tass") out("\t.text\t1,2,C" i "&$ff,\"ab\"")
    else out("\t.byte\t1,2,C" i "&$ff,\"ab\"")
    if (lang == "torvax") out(".l3\tDW\tU" i "&$FFFF,C" i "*2,.l1&$FFFF")
    else if (lang == "64tass") out("_l3\t.word\tU" i "&$ffff,C" i "*2,_l1&$ffff")
    else out("@l3:\t.word\tU" i "&$ffff,C" i "*2,@l1&$ffff")
}

# The torvax line count of one unit, and of the fixed parts, decide how many units make N lines.
function plan(    per_unit, fixed, keep) {
    keep = lang; lang = "torvax"
    dry = 1; units = 1; per = 1
    lines = 0; header(); fixed = lines + 3
    lines = 0; unit(0); per_unit = lines
    dry = 0; lines = 0; lang = keep
    # Each bank adds its ORG and DS lines.
    units = int((n - fixed) / (per_unit + 2 / UPB))
    if (units < 1) units = 1
}

function extern_lists(    u, list, cnt, name) {
    # PUBLIC: every unit label of this object; EXTERN: the labels of other objects it calls.
    cnt = 0; list = ""
    for (u = first; u < last; u++) {
        name = "U" u
        list = list (cnt ? "," : "") name
        if (++cnt == 16 || u == last - 1) { emit_names("PUBLIC", list); cnt = 0; list = "" }
    }
    cnt = 0; list = ""
    for (u = first; u < last; u++) {
        t = (u + per) % units
        if (is_extern(t)) { list = list (cnt ? "," : "") "U" t; if (++cnt == 16) { emit_names("EXTERN", list); cnt = 0; list = "" } }
    }
    if (cnt) emit_names("EXTERN", list)
}

function emit_names(kind, list) {
    if (lang == "torvax") out("\t" kind "\t" list)
    else out("\t" (kind == "PUBLIC" ? ".export" : ".import") "\t" list)
}

BEGIN {
    UPB = 300  # units per bank: 300 units of 99 bytes fill 29 700 of 32 768 bytes
    if (macros == "") macros = 1
    if (objs == "") objs = 0
    plan()
    if (objs) {
        per = int((units + objs - 1) / objs)
        units = per * objs
        first = obj * per
        last = first + per
    } else {
        first = 0
        last = units
    }
    # Banks before this object: each object starts a bank of its own.
    bank0 = objs ? obj * int((per + UPB - 1) / UPB) : 0
    banks_total = objs ? objs * int((per + UPB - 1) / UPB) : int((units + UPB - 1) / UPB)
    if (lang == "ld65cfg") {
        printf "MEMORY {\n"
        for (b = 0; b < banks_total; b++) printf " M%d: start=$%02X8000, size=$8000, fill=yes, fillval=0, file=%%O;\n", b, b % 256
        printf "}\nSEGMENTS {\n"
        for (b = 0; b < banks_total; b++) printf " B%d: load=M%d, type=ro;\n", b, b
        printf "}\n"
        exit
    }
    header()
    if (objs) extern_lists()
    b = bank0
    for (u = first; u < last; u++) {
        if ((u - first) % UPB == 0) {
            if (u > first) bank_end()
            bank_start(b++)
        }
        unit(u)
    }
    bank_end()
    if (lang == "torvax" && !objs) while (lines < n) out("; end")
}
