#!/bin/sh
# Assembles the bundled example and links it into a ROM image (used by `make demo`).
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
src=$(cd "$(dirname "$0")" && pwd)
out=build/demo
rm -rf "$out"
mkdir -p "$out"
cp "$src"/*.asm "$src"/*.inc "$out"/
cd "$out"
"$bin"/torvax -vsprite.kob -z sprite.asm
"$bin"/torvax -vdemo.kob -z -xdemo.sym demo.asm
"$bin"/veldor -Ocart.rom -Z -R demo sprite
echo "ROM image: $out/cart.rom ($(wc -c < cart.rom) bytes); MAP file: $out/cart.MAP"
