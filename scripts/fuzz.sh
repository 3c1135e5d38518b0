#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers and runs each of them for the given
# number of seconds (default 60) on every core: every build/fuzz/fuzz/kestrova_<name>_fuzzer,
# from its seed corpus in fuzz/corpus/<name>/. Fails on any failed check or sanitizer report;
# prints the executions each reached.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/build.sh fuzz --clang
jobs=${KESTROVA_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}  # workers per fuzzer

failed=0
for fuzzer in build/fuzz/fuzz/kestrova_*_fuzzer; do
    name=$(basename "$fuzzer")
    name=${name#kestrova_}
    name=${name%_fuzzer}
    work=build/fuzz/run/$name
    rm -rf "$work" && mkdir -p "$work/corpus"
    status=0
    (cd "$work" && "../../../../$fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" \
         -print_final_stats=1 corpus "../../../../fuzz/corpus/$name" >/dev/null 2>&1) || status=$?
    executions=$(cat "$work"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
                 awk '{ total += $1 } END { print total + 0 }')
    echo "$name fuzzer: $executions executions in ${seconds} s on $jobs workers"
    if [ "$status" -ne 0 ] || grep -lqE "ERROR: |runtime error|deadly signal" "$work"/fuzz-*.log; then
        grep -hE -m2 -B2 -A20 "ERROR: |runtime error|deadly signal" "$work"/fuzz-*.log || true
        echo "$name fuzzer: FAILED (inputs that fail are in $work)"
        failed=1
    fi
done
exit "$failed"
