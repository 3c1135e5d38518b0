#!/usr/bin/env bash
# Builds the line fuzzer with clang and the sanitizers and runs it for the given number of
# seconds (default 60) on every core, from the seed corpus in fuzz/corpus/line. Fails on any
# difference from the reference or any sanitizer report; prints the executions reached.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/build.sh fuzz --clang
jobs=$(nproc 2>/dev/null || echo 2)

work=build/fuzz/run
rm -rf "$work" && mkdir -p "$work/corpus"
status=0
(cd "$work" && ../fuzz/kestrova_line_fuzzer -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" \
     -print_final_stats=1 corpus ../../../fuzz/corpus/line >/dev/null 2>&1) || status=$?

executions=$(cat "$work"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
             awk '{ total += $1 } END { print total + 0 }')
echo "line fuzzer: $executions executions in ${seconds} s on $jobs workers"
if [ "$status" -ne 0 ] || grep -lqE "ERROR: |runtime error|deadly signal|DrawLine\(" "$work"/fuzz-*.log; then
    grep -hE -m2 -A20 "ERROR: |runtime error|deadly signal|DrawLine\(" "$work"/fuzz-*.log || true
    echo "line fuzzer: FAILED (inputs that fail are in $work)"
    exit 1
fi
