#!/bin/sh
# Times macro expansion and repeat blocks at N and 2N repetitions, so that the cost per
# repetition can be compared (it should stay the same: time linear in the count):
#   bench/macro_bench.sh [N] [bin-dir]
# Source 1 calls a ten-line macro N times (from a repeat block), source 2 repeats a block of
# four lines N times, source 3 writes the N calls out as N source lines.  With valgrind
# installed it also shows, for N/100 and N/50 repetitions, the heap allocations of the whole
# run: they grow only with the object code, not with the number of expansions or repetitions.
n=${1:-1000000}
bin=${2:-build/bin}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

macro_source() {  # $1 = count
    cat <<SRC
 ORG \$8000,0
TEN MACRO
 lda #\\1
 sta \\2
 ldx #\\1+1
 dex
 bne *
v = v+\\1
 IF v<0
 nop
 ENDC
 inx
 ENDM
v = 0
 REPT $1
 TEN 1,\$10
 ENDR
SRC
}

rept_source() {
    cat <<SRC
 ORG \$8000,0
 REPT $1
 lda #1
 sta \$10
v = v+1
 ENDR
SRC
}

calls_source() {
    macro_source 1 | sed '/REPT/,$d'
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print " TEN " i % 100 ",$10" }'
}

run() {  # $1 = label, $2 = source file
    start=$(date +%s.%N)
    "$bin/torvax" -e__notitle "$2" > "$dir/out.txt"
    end=$(date +%s.%N)
    printf '%-34s %8.3f s   %s\n' "$1" "$(echo "$end - $start" | bc)" \
        "$(grep -o '[0-9]* Lines' "$dir/out.txt")"
}

for count in "$n" $((2 * n)); do
    macro_source "$count" > "$dir/macro.asm"
    rept_source "$count" > "$dir/rept.asm"
    calls_source "$count" > "$dir/calls.asm"
    run "ten-line macro x $count" "$dir/macro.asm"
    run "REPT $count of four lines" "$dir/rept.asm"
    run "$count call lines" "$dir/calls.asm"
done

if command -v valgrind > /dev/null 2>&1; then
    for count in $((n / 100)) $((n / 50)); do
        macro_source "$count" > "$dir/macro.asm"
        printf 'heap, ten-line macro x %-8s %s\n' "$count" \
            "$(valgrind "$bin/torvax" -e__notitle "$dir/macro.asm" 2>&1 | grep -o 'total heap usage: [0-9,]* allocs')"
    done
fi
