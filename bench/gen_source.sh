#!/bin/sh
# Writes a large assembler source of typical statements to standard output:
#   bench/gen_source.sh 200000 > big.asm && time build/bin/torvax -e__notitle big.asm
# Each unit is ten lines: a label, instructions with local labels and forward branches,
# equates, data and a conditional.
n=${1:-100000}
awk -v n="$n" 'BEGIN {
    print " org $8000,0"
    for (i = 0; i < n; i++) {
        printf "R%d\tLDA\t#$%02X\n", i, i % 256
        printf "\tSTA\t$%04X,X\n", (i * 7) % 65536
        printf ".l%d\tLDX\t#%d\n", i % 8, i % 100
        if (i % 2000 == 1999) printf "\tBNE\t.l%d\n", i % 8
        else printf "\tBNE\tR%d\n", i + 1
        printf "C%d\tEQU\t%d*4+$10\n", i, i
        printf "\tDB\t1,2,C%d&$FF,\"ab\"\n", i
        printf "\tIF\tC%d>5\n", i
        printf "\tNOP\n"
        printf "\tENDC\n"
        printf "; comment line %d\n", i
        if (i % 2000 == 1999) printf " org $%X,$%X\n", 32768 + 65536 * ((i + 1) / 2000), ((i + 1) / 2000) * 32768
    }
    printf "R%d\tRTS\n", n
}'
