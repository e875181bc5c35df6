#!/bin/bash
# Builds the seed corpora of the fuzzing targets from the test fixtures:
#   fuzz/seeds.sh BIN_DIR OUT_DIR
# OUT_DIR/torvax    sources of tests/asm65816, examples and the case files, with an option byte
# OUT_DIR/express   expressions, some followed by a NUL byte and a raw token list
# OUT_DIR/operand   operand fields of table instructions, REP and SEP
# OUT_DIR/veldor    linkable files assembled from the sources, and those of the case files
# OUT_DIR/kobdump   the same objects
# OUT_DIR/mapmerge  MAP files assembled from the sources, and those of the case files
# OUT_DIR/mapsym    the same MAP files
set -eu
bin=$(cd "$1" && pwd)
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"/torvax "$out"/express "$out"/operand "$out"/veldor "$out"/kobdump "$out"/mapmerge "$out"/mapsym
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT

# Every "--- file NAME" block of the case files, text as it stands, hex blocks as bytes.
n=0
for c in "$root"/tests/cases/*/*.case; do
  n=$((n + 1))
  awk -v dir="$src" -v tag="c$n" '
    function hexval(s,   i, v, d) {
      v = 0
      s = tolower(s)
      for (i = 1; i <= length(s); i++) {
        d = index("0123456789abcdef", substr(s, i, 1)) - 1
        if (d < 0) return -1
        v = v * 16 + d
      }
      return v
    }
    /^--- / {
      if (name != "") close(name)
      name = ""
      if ($2 == "file") {
        base = $3
        gsub(/[^A-Za-z0-9._]/, "_", base)
        name = dir "/" tag "_" (++k) "_" base
        hex = 0
        for (i = 4; i <= NF; i++) if ($i == "hex") hex = 1
        printf "" > name
      }
      next
    }
    /^=== / { if (name != "") close(name); name = ""; next }
    name != "" {
      if (hex) {
        for (i = 1; i <= NF; i++) {
          if (substr($i, 1, 1) == "#") break
          v = hexval($i)
          if (v >= 0) printf "%c", v > name
        }
      } else {
        printf "%s\n", $0 > name
      }
    }
  ' "$c"
done
for f in "$root"/tests/asm65816/*.asm "$root"/examples/*.asm "$root"/examples/*.inc; do
  cp "$f" "$src/fix_$(basename "$f")"
done

# Assembler seeds: the option byte 0 (65816 mode) for every source, 1 (KESTO mode) for some.
# Sources that take the assembler more than 0.1 seconds (the cases of its run-time bounds) would
# only slow the fuzzer down.
k=0
for f in "$src"/*; do
  case "$f" in
    *.asm | *.ASM | *.inc | *.INC | *.s)
      rc=0
      (cd "$src" && timeout 0.1 "$bin/torvax" -e__notitle "$f" > /dev/null 2>&1) || rc=$?
      [ $rc = 124 ] && continue
      k=$((k + 1))
      { printf '\000'; cat "$f"; } > "$out/torvax/src$k"
      if [ $((k % 4)) = 0 ]; then { printf '\001'; cat "$f"; } > "$out/torvax/kesto$k"; fi
      ;;
    *.KOB | *.kob | *.obj | *.OBJ)
      cp "$f" "$out/veldor/"
      cp "$f" "$out/kobdump/"
      ;;
    *.MAP | *.map)
      cp "$f" "$out/mapmerge/"
      ;;
  esac
done
# Operand seeds: the text after the mnemonic of every table instruction, REP and SEP line of
# the sources, after the instruction byte (its place in the target's list) and a state byte.
m=0
for f in "$src"/*.asm "$src"/*.ASM "$src"/*.inc "$src"/*.s; do
  [ -f "$f" ] || continue
  m=$((m + 1))
  awk -v dir="$out/operand" -v tag="o$m" '
    BEGIN {
      n = split("ADC AND BIT CMP EOR LDA ORA SBC CPX CPY LDX LDY ASL DEC INC LSR ROL ROR STA STX STY STZ TSB TRB REP SEP", w, " ")
      for (i = 1; i <= n; i++) index_of[w[i]] = i - 1
    }
    {
      sub(/\r$/, "")
      if (!match($0, /^[ \t]+[A-Za-z][A-Za-z][A-Za-z]/)) next
      word = toupper(substr($0, RSTART + RLENGTH - 3, 3))
      if (!(word in index_of)) next
      rest = substr($0, RSTART + RLENGTH)
      if (rest != "" && rest !~ /^[ \t.]/) next
      name = dir "/" tag "_" (++k)
      printf "%c%c%s", index_of[word], (k % 4), rest > name
      close(name)
    }
  ' "$f"
done
# Sources that reach the fixed files of the assembler target.
seed() { printf "$2" > "$out/torvax/$1"; }
seed inc '\000 include inc.asm\n ORG $8000,0\n lda #INCVAL\n'
seed macros '\000 include macros.inc\n ORG $8000,0\n PUSHALL\n ADDN 1,2\n NAMED $10,$20\n TABLE 3,7\n'
seed rept '\000 ORG $8000,0\n include rept.inc\n REPT 3\n DB 1\n ENDR\n'
seed kesto '\001 ORG $8000,0\n include kesto.inc\n'
seed self '\000 include self.asm\n'
seed files '\000 ORG $8000,0\n incbin data.bin\n inccol pal.bin,1,3\n incbin dir\n'
seed fopen '\000 FOPEN log.txt\n printf "%%d%%n",5\n FCLOSE !\n TYPE log.txt\n'

# Expression seeds; a NUL byte is followed by a raw token list (1 + 2, and a reference).
e=0
while IFS= read -r line; do
  e=$((e + 1))
  printf '%s' "$line" > "$out/express/e$e"
done <<'EOF'
1+2*3
(1+2)*3-4/2
$FF>>4<<2
<ONE+>BIG
FAR+2
LATER*2+ONE
ONE|7
(STRLEN "abc")+(STRLEN TEXT)
(STRCMP TEXT,"hello")
%1010b+0101b+0ah+12
'AB'+"C"
*-2
@+1
.loc+PARENT
BIG/-1
1/0
5|0
1<<33
~ONE^REDEF&$F0!1
((((((((1))))))))
ONE=1
ONE>0
-ONE<2
EOF
printf '1+2\000\000\000\001\000\000\000\001\014\002\000\000\000\000\000' > "$out/express/raw1"
printf 'FAR\000\200\000\002\000\000\000\001\014\001\000\000\000\000\000' > "$out/express/raw2"

# Objects and MAP files assembled from the sources (those that assemble without errors).
work=$(mktemp -d)
k=0
for f in "$src"/*.asm "$src"/*.ASM; do
  [ -f "$f" ] || continue
  k=$((k + 1))
  rm -rf "$work"/*
  cp "$f" "$work/main.asm"
  if (cd "$work" && timeout 10 "$bin/torvax" -e__notitle -vout.kob -z main.asm > /dev/null 2>&1); then
    [ -f "$work/out.kob" ] && cp "$work/out.kob" "$out/veldor/asm$k.kob" && cp "$work/out.kob" "$out/kobdump/asm$k.kob"
    [ -f "$work/out.MAP" ] && cp "$work/out.MAP" "$out/mapmerge/asm$k.MAP"
  fi
done
rm -rf "$work"
# Never an empty corpus.
printf 'KOBJ\001\001\000\000\000' > "$out/veldor/empty.kob"
cp "$out/veldor/empty.kob" "$out/kobdump/"
printf 'SIZESM32\000\000' > "$out/mapmerge/empty.MAP"
cp "$out"/mapmerge/* "$out/mapsym/"
