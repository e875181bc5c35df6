#!/bin/sh
# Assembles the benchmark program with torvax (and veldor), 64tass and ca65/ld65 and checks that
# the three ROM images are byte for byte the same.
#   bench/compare.sh [-M] [-k K] BIN N [DIR]
# BIN holds torvax and veldor; -M and -k as for gen_program.sh (with -k only torvax and ca65,
# 64tass having no linker).  DIR (default: a new temporary directory, removed afterwards) keeps
# the files.  Exit status 0: the same bytes; 1: a difference or a failed run; 77: a peer
# assembler is missing (`make bench` and .ci/run install them).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
flags=""
objs=0
while [ $# -gt 0 ]; do
  case "$1" in
    -M) flags="$flags -M"; shift ;;
    -k) objs=$2; flags="$flags -k $2"; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { echo "usage: $0 [-M] [-k K] BIN N [DIR]" >&2; exit 2; }
bin=$(cd "$1" && pwd) n=$2
for p in 64tass ca65 ld65; do
  command -v $p >/dev/null 2>&1 || { echo "compare: $p is not installed (Debian packages 64tass, cc65)"; exit 77; }
done
if [ $# -ge 3 ]; then
  dir=$3
  mkdir -p "$dir"
else
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
cd "$dir"
fail() { echo "compare: $*"; exit 1; }
# Runs a program quietly; its output is shown only when it fails.
quiet() { "$@" > run.log 2>&1 || { head -20 run.log; fail "failed: $*"; }; }
if [ "$objs" -eq 0 ]; then
  "$here/gen_program.sh" $flags torvax "$n" t.asm
  "$here/gen_program.sh" $flags 64tass "$n" s.asm
  "$here/gen_program.sh" $flags ca65 "$n" c.s
  quiet "$bin/torvax" -e__notitle -vt.kob t.asm
  quiet "$bin/veldor" -Ot.rom t.kob
  quiet 64tass -q --flat -o s.rom s.asm
  quiet ca65 -o c.o c.s
  quiet ld65 -C c.s.cfg -o c.rom c.o
  cmp t.rom s.rom || fail "torvax and 64tass differ"
  cmp t.rom c.rom || fail "torvax and ca65 differ"
  echo "compare: $n lines: torvax, 64tass and ca65 agree on $(wc -c < t.rom) ROM bytes"
else
  "$here/gen_program.sh" $flags torvax "$n" t
  "$here/gen_program.sh" $flags ca65 "$n" c
  k=0 kobs="" cobs=""
  while [ "$k" -lt "$objs" ]; do
    quiet "$bin/torvax" -e__notitle -vt/o$k.kob t/o$k.asm
    quiet ca65 -o c/o$k.o c/o$k.s
    kobs="$kobs t/o$k.kob" cobs="$cobs c/o$k.o"
    k=$((k + 1))
  done
  quiet "$bin/veldor" -Ot.rom $kobs
  quiet ld65 -C c/link.cfg -o c.rom $cobs
  cmp t.rom c.rom || fail "veldor and ld65 differ"
  echo "compare: $n lines in $objs objects: veldor and ld65 agree on $(wc -c < t.rom) ROM bytes"
fi
