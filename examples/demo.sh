#!/bin/sh
# Builds the example cartridge: assembles every module, links them into a ROM image with its
# MAP file, completes the header's checksum and writes the debugger symbol file beside the ROM.
#   demo.sh [BINDIR [OUTDIR]]      (defaults: build/bin and build/demo)
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
src=$(cd "$(dirname "$0")" && pwd)
out=${2:-build/demo}
rm -rf "$out"
mkdir -p "$out"
cp "$src"/*.asm "$src"/*.inc "$out"/
cd "$out"
for m in start cop_run kernel tables header; do
  "$bin"/torvax -v$m.kob -z $m.asm > $m.log || { cat $m.log; exit 1; }
done
"$bin"/veldor -Odemo.sfc -Z -R start cop_run kernel tables header > link.log || { cat link.log; exit 1; }
"$bin"/romsum demo.sfc
"$bin"/mapsym demo.MAP demo.sym
echo "ROM image: $out/demo.sfc ($(wc -c < demo.sfc) bytes); MAP file: $out/demo.MAP; symbols: $out/demo.sym"
