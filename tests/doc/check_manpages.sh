#!/bin/sh
# The manual pages give every option that the programs' own help texts list a paragraph of its
# own (a ".TP" whose tag starts with the option), and (where man is installed) render without
# warnings.
#   check_manpages.sh BINDIR DOCDIR
set -u
bin=$1
doc=$2
fail=0
# The tags of a page's option paragraphs: the line after each ".TP".
tags() { sed -n '/^\.TP/{n;p}' "$1"; }
# torvax: the option letters of its help text ("   -x...").
for letter in $("$bin"/torvax -h | sed -n 's/^   -\([a-z]\).*/\1/p'); do
  tags "$doc/torvax.1" | grep -q -- "^\.B[IR]* \\\\-$letter" || { echo "torvax.1 does not describe -$letter"; fail=1; }
done
# veldor: the options of its option list ("** -X..."), A1 and A2 with their digit.
for opt in $("$bin"/veldor | sed -n 's/^\*\* -\([A-Z][12]\{0,1\}\).*/\1/p'); do
  tags "$doc/veldor.1" | grep -q -- "\\\\-$opt" || { echo "veldor.1 does not describe -$opt"; fail=1; }
done
for p in torvax veldor kobdump mapsym romsum; do
  [ -f "$doc/$p.1" ] || { echo "no manual page $p.1"; fail=1; continue; }
  if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man -l --warnings "$doc/$p.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$p.1: $warnings"; fail=1; }
  fi
done
[ $fail = 0 ] && echo "manual pages: every option described"
exit $fail
