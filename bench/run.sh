#!/bin/sh
# `make bench`: times torvax against 64tass and ca65 on the benchmark program at several sizes,
# veldor against ld65 on the program split into 64 objects, and torvax alone on a long macro
# expansion, a long repeat block and a long skipped conditional; checks the ROM bytes agree.
#   bench/run.sh BIN
# Settings from the environment: BENCH_SIZES (default "100000 1000000 5000000"), BENCH_ROUNDS
# (5), BENCH_DIR (a temporary directory, removed afterwards), BENCH_CA65_MAX (100000: ca65's
# time grows with the square of the program's length, about two minutes for a single run at
# 1 000 000 lines, so it runs only up to this size; the linker test gives it small files).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-build/bin}" && pwd)
sizes=${BENCH_SIZES:-"100000 1000000 5000000"}
rounds=${BENCH_ROUNDS:-5}
ca65_max=${BENCH_CA65_MAX:-100000}
measure="$bin/bench_measure -w -W"
# Short runs are noisier: three times the rounds up to 1 000 000 lines, where a run of torvax
# lasts well under a tenth of a second.
rounds_for() { if [ "$1" -le 1000000 ]; then echo $((rounds * 3)); else echo "$rounds"; fi; }
# The figure of one program's row in a measurement: field 4 ns/line, 6 bytes/line, 7 time/first.
field() { awk -v name="$2" -v f="$3" '$1 == name { v = $f; sub(/x$/, "", v); print v }' "$1"; }
summary=""

missing=""
command -v 64tass >/dev/null 2>&1 || missing="$missing 64tass"
command -v ca65 >/dev/null 2>&1 || missing="$missing cc65"
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing$missing ..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing >/dev/null ||
      { DEBIAN_FRONTEND=noninteractive apt-get update >/dev/null &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing >/dev/null; }
  else
    echo "bench: install the Debian packages$missing first"; exit 1
  fi
fi

if [ -n "${BENCH_DIR:-}" ]; then
  w=$BENCH_DIR
  mkdir -p "$w"
else
  w=$(mktemp -d)
  trap 'rm -rf "$w"' EXIT
fi

# The program with macros, REPT and IRP when torvax assembles it, else written out in full.
flags=""
if ! "$here/compare.sh" "$bin" 3000 > "$w/probe.log" 2>&1; then
  flags="-M"
  echo "Note: torvax does not assemble the macro form yet; every program below is the macro-free form."
fi

echo "Benchmark: $(nproc) cores, $(uname -m), torvax $(cd "$here/.." && git rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "64tass: $(64tass --version 2>&1 | head -1)    ca65: $(ca65 --version 2>&1 | head -1)"
echo "Median of $rounds alternating rounds (3 times as many up to 1000000 lines and for the constructs"
echo "of K lines) after one warm-up round,"
echo "each counted run right after an uncounted run of the same command; time/first = this program's"
echo "time over torvax's, round by round."
for n in $sizes; do
  "$here/gen_program.sh" $flags torvax "$n" "$w/t.asm"
  "$here/gen_program.sh" $flags 64tass "$n" "$w/s.asm"
  echo
  echo "N = $n lines ($(wc -c < "$w/t.asm") bytes of torvax source, CR LF)"
  if [ "$n" -le "$ca65_max" ]; then
    "$here/gen_program.sh" $flags ca65 "$n" "$w/c.s"
    $measure -n "$(rounds_for "$n")" -l "$n" -- \
      torvax "$bin/torvax -e__notitle -v$w/t.kob $w/t.asm" \
      64tass "64tass -q --flat -o $w/s.rom $w/s.asm" \
      ca65 "ca65 -o $w/c.o $w/c.s" \
      "wc -l" "wc -l $w/t.asm" | tee "$w/m.txt"
    ld65 -C "$w/c.s.cfg" -o "$w/c.rom" "$w/c.o"
    peers="64tass and ca65"
  else
    echo "  (ca65 not run above $ca65_max lines: its time grows with the square of the length)"
    $measure -n "$(rounds_for "$n")" -l "$n" -- \
      torvax "$bin/torvax -e__notitle -v$w/t.kob $w/t.asm" \
      64tass "64tass -q --flat -o $w/s.rom $w/s.asm" \
      "wc -l" "wc -l $w/t.asm" | tee "$w/m.txt"
    cp "$w/s.rom" "$w/c.rom"
    peers="64tass"
  fi
  summary="$summary
N=$n $(field "$w/m.txt" torvax 4) $(field "$w/m.txt" torvax 6) $(field "$w/m.txt" 64tass 7)"
  "$bin/veldor" "-O$w/t.rom" "$w/t.kob" > /dev/null
  if cmp -s "$w/t.rom" "$w/s.rom" && cmp -s "$w/t.rom" "$w/c.rom"; then
    echo "  ROM bytes: torvax and $peers agree ($(wc -c < "$w/t.rom") bytes)"
  else
    echo "  ROM bytes: DIFFERENT"
    status=1
  fi
  rm -f "$w"/t.* "$w"/s.* "$w"/c.*
done

# The linker: the 1 000 000-line program in 64 objects.
n=1000000
rm -rf "$w/kt" "$w/kc"
"$here/gen_program.sh" $flags -k 64 torvax $n "$w/kt"
"$here/gen_program.sh" $flags -k 64 ca65 $n "$w/kc"
k=0 kobs="" cobs=""
while [ $k -lt 64 ]; do
  "$bin/torvax" -e__notitle "-v$w/kt/o$k.kob" "$w/kt/o$k.asm" > /dev/null
  ca65 -o "$w/kc/o$k.o" "$w/kc/o$k.s"
  kobs="$kobs $w/kt/o$k.kob" cobs="$cobs $w/kc/o$k.o"
  k=$((k + 1))
done
echo
echo "Link: the $n-line program in 64 objects with PUBLIC/EXTERN names between them"
$measure -n "$rounds" -- veldor "$bin/veldor -O$w/k.rom$kobs" ld65 "ld65 -C $w/kc/link.cfg -o $w/kc.rom$cobs" |
  tee "$w/m.txt"
link_ratio=$(field "$w/m.txt" ld65 7)
if cmp -s "$w/k.rom" "$w/kc.rom"; then
  echo "  ROM bytes: veldor and ld65 agree ($(wc -c < "$w/k.rom") bytes)"
else
  echo "  ROM bytes: DIFFERENT"
  status=1
fi
rm -rf "$w/kt" "$w/kc" "$w/k.rom" "$w/kc.rom"

# Linear cost: the same work at several sizes, timed side by side in alternating rounds (a
# drift of the machine's speed between measurements minutes apart would otherwise pass for a
# cost that grows faster than the input); ns/line should stay the same.  First the program at
# each size of BENCH_SIZES, then one long construct at two sizes.  A run may reread at most 1 GB
# of macro and repeat text, each expansion or repetition counting 64 bytes more than its text:
# a macro is called 100 000 and 1 000 000 times, a one-line repeat block runs 1 000 000 and
# 2 000 000 times; a skipped conditional holds 1 000 000 and 5 000 000 lines (at 100 000 lines
# these take a few milliseconds, no more than starting the program).
echo
echo "Linear cost of torvax: the program at each size, side by side, and a program of one line"
printf '\tORG\t$808000,0\r\n' > "$w/lin1.asm"
set -- "one-line@1" "$bin/torvax -e__notitle -v$w/lin1.kob $w/lin1.asm"
for n in $sizes; do
  "$here/gen_program.sh" $flags torvax "$n" "$w/lin$n.asm"
  set -- "$@" "program/$n@$n" "$bin/torvax -e__notitle -v$w/lin$n.kob $w/lin$n.asm"
done
$measure -n $((rounds * 3)) -- "$@" | tee "$w/m.txt"
summary="$summary
S $(field "$w/m.txt" one-line 4)"
for n in $sizes; do
  summary="$summary
L $n $(field "$w/m.txt" "program/$n" 4)"
done
rm -f "$w"/lin*

crlf() { awk '{ printf "%s\r\n", $0 }'; }
echo
echo "Linear cost of torvax: one construct of K lines (macro calls, repetitions, skipped lines) at two sizes"
for name in macro REPT skipped-IF; do
  case $name in
    macro) [ -z "$flags" ] || continue; set -- 100000 1000000 ;;
    REPT) [ -z "$flags" ] || continue; set -- 1000000 2000000 ;;
    skipped-IF) set -- 1000000 5000000 ;;
  esac
  lo=$1 hi=$2
  for k in $lo $hi; do
    case $name in
      macro) awk -v k=$k 'BEGIN { print "ADDB\tMACRO"; print "\tLDA\t\\1"; print "\tCLC"; print "\tADC\t#\\2";
        print "\tSTA\t\\1"; print "\tENDM"; print "\tORG\t$808000,0";
        for (i = 0; i < k; i++) print "\tADDB\t$10," i % 256 }' ;;
      REPT) awk -v k=$k 'BEGIN { print "\tORG\t$808000,0"; print "\tREPT\t" k; print "\tNOP"; print "\tENDR" }' ;;
      skipped-IF) awk -v k=$k 'BEGIN { print "\tORG\t$808000,0"; print "\tIF\t0";
        for (i = 0; i < k; i++) print "\tLDA\t#" i % 256 "\t; skipped"; print "\tENDC"; print "\tNOP" }' ;;
    esac | crlf > "$w/k$k.asm"
  done
  $measure -n $((rounds * 3)) -- "$name/$lo@$lo" "$bin/torvax -e__notitle $w/k$lo.asm" \
    "$name/$hi@$hi" "$bin/torvax -e__notitle $w/k$hi.asm" | tee "$w/m.txt"
  summary="$summary
K $name $lo $(field "$w/m.txt" "$name/$lo" 4)
K $name $hi $(field "$w/m.txt" "$name/$hi" 4)"
  rm -f "$w"/k*.asm
done

# The targets, from the figures above.
echo
echo "Targets"
echo "$summary" | awk -v link="$link_ratio" '
  /^N=/ { n = substr($1, 3); bpl[n] = $3; ratio[n] = $4 }
  /^L / { ns[$2] = $3 }
  /^S / { start = $2 }
  /^K / { if (!($2 in lo)) { lo[$2] = $3; lons[$2] = $4 } hi[$2] = $3; hins[$2] = $4 }
  END {
    if ("1000000" in ratio)
      printf "  torvax at 1000000 lines: %.2f times the throughput of 64tass (target 10): %s\n", ratio["1000000"], (ratio["1000000"] >= 10 ? "met" : "NOT met")
    if ("1000000" in ns)
      for (n in ns) if (n != "1000000") {
        printf "  time per line at %d lines: %.1f ns, %+.0f%% of the %.1f ns at 1000000 (target: within 20%%): %s\n", n, ns[n], 100 * (ns[n] / ns["1000000"] - 1), ns["1000000"], ((ns[n] / ns["1000000"] >= 0.8 && ns[n] / ns["1000000"] <= 1.2) ? "met" : "NOT met")
        if (start != "") {
          a = ns[n] - start / n; b = ns["1000000"] - start / 1000000
          printf "    (for information: less the %.2f ms of a one-line run, %.1f ns against %.1f, %+.0f%%)\n", start / 1e6, a, b, 100 * (a / b - 1)
        }
      }
    for (c in lo) if (hi[c] != lo[c])
      printf "  %s: %.1f ns per line at K = %d, %.1f at %d (target: within 20%%): %s\n", c, lons[c], lo[c], hins[c], hi[c], ((hins[c] / lons[c] >= 0.8 && hins[c] / lons[c] <= 1.2) ? "met" : "NOT met")
    for (n in bpl) if (n + 0 >= 1000000) printf "  peak memory at %d lines: %.1f bytes per line (target 20): %s\n", n, bpl[n], (bpl[n] <= 20 ? "met" : "NOT met")
    if (link != "") printf "  veldor on the 64-object link: %.2f times the throughput of ld65 (target 5): %s\n", link, (link >= 5 ? "met" : "NOT met")
  }'
exit ${status:-0}
