#!/bin/sh
# Writes the benchmark program in one assembler's language.
#   bench/gen_program.sh [-M] torvax|64tass|ca65 N FILE
#       FILE: the program of N torvax source lines (ca65 also gets FILE.cfg, its ld65 layout)
#   bench/gen_program.sh [-M] -k K torvax|ca65 N DIR
#       DIR/o0 .. o(K-1) (.asm or .s): the same program split into K objects with PUBLIC/EXTERN
#       names between them (ca65: DIR/link.cfg)
# -M writes macros, REPT and IRP out in full (the same bytes).
set -eu
here=$(dirname "$0")
macros=1
objs=0
while [ $# -gt 0 ]; do
  case "$1" in
    -M) macros=0; shift ;;
    -k) objs=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { echo "usage: $0 [-M] [-k K] torvax|64tass|ca65 N FILE|DIR" >&2; exit 2; }
lang=$1 n=$2 dest=$3
gen() { awk -v lang="$1" -v n="$n" -v macros="$macros" -v objs="$objs" -v obj="${2:-0}" -f "$here/gen_program.awk"; }
if [ "$objs" -eq 0 ]; then
  gen "$lang" > "$dest"
  [ "$lang" != ca65 ] || gen ld65cfg > "$dest.cfg"
else
  mkdir -p "$dest"
  ext=asm
  [ "$lang" != ca65 ] || ext=s
  k=0
  while [ "$k" -lt "$objs" ]; do
    gen "$lang" "$k" > "$dest/o$k.$ext"
    k=$((k + 1))
  done
  [ "$lang" != ca65 ] || gen ld65cfg > "$dest/link.cfg"
fi
