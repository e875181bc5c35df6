#!/bin/bash
# Runs every fuzzing target for a set time and fails on any finding:
#   fuzz/run.sh FUZZ_BUILD_DIR SECONDS PARALLEL [smoke]
# FUZZ_TARGETS in the environment names a subset (for example "torvax express").
# Each target starts from its seed corpus (built from the test fixtures by seeds.sh) and, unless
# "smoke" is given, from what earlier runs kept in FUZZ_BUILD_DIR/corpus/<target>.  Findings
# are written to FUZZ_BUILD_DIR/findings/<target>-...; each must become a regression case
# under tests/.  Up to PARALLEL targets run at once.
set -u
build=$(cd "$1" && pwd)
seconds=$2
parallel=$3
mode=${4:-}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=${FUZZ_TARGETS:-"torvax express operand veldor mapmerge kobdump mapsym"}

seeds="$build/seeds"
rm -rf "$seeds"
"$root/fuzz/seeds.sh" "$root/build/bin" "$seeds" || exit 1
mkdir -p "$build/findings" "$build/logs"

dict_of() {
  case $1 in
    veldor | kobdump) echo kob ;;
    mapmerge | mapsym) echo map ;;
    operand) echo express ;;
    *) echo "$1" ;;
  esac
}

run_one() {
  t=$1
  if [ "$mode" = smoke ]; then
    corpus=$(mktemp -d)
  else
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
  fi
  log="$build/logs/$t.log"
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -dict="$root/fuzz/dict/$(dict_of "$t").dict" \
    -artifact_prefix="$build/findings/$t-" "$corpus" "$seeds/$t" > "$log" 2>&1
  rc=$?
  [ "$mode" = smoke ] && rm -rf "$corpus"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $rc = 0 ]; then
    echo "fuzz_$t: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    echo "fuzz_$t: FINDING (exit status $rc); see $log and $build/findings/"
    grep -m 3 -E 'ERROR: |SUMMARY: |runtime error' "$log" | sed 's/^/    /'
  fi
  return $rc
}

export -f run_one dict_of
export build seconds mode root seeds
printf '%s\n' $targets | xargs -P "$parallel" -I{} bash -c 'run_one {}'
