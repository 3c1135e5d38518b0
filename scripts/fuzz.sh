#!/usr/bin/env bash
# Builds the fuzzers with clang and the sanitizers and runs each of them on every core, from its
# seed corpus: fuzz/corpus/<name> for build/fuzz/fuzz/kestrova_<name>_fuzzer. The given number
# of seconds (default 60) is shared out equally among the fuzzers. Fails on any difference from
# a reference or any sanitizer report; prints the executions each fuzzer reached.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/build.sh fuzz --clang
jobs=$(nproc 2>/dev/null || echo 2)

names=()
for corpus in fuzz/corpus/*/; do names+=("$(basename "$corpus")"); done
share=$(( seconds / ${#names[@]} ))
[ "$share" -ge 1 ] || share=1

failed=0
for name in "${names[@]}"; do
    work=build/fuzz/run/$name
    rm -rf "$work" && mkdir -p "$work/corpus"
    status=0
    (cd "$work" && ../../fuzz/kestrova_${name}_fuzzer -jobs="$jobs" -workers="$jobs" \
         -max_total_time="$share" -print_final_stats=1 corpus "../../../../fuzz/corpus/$name" \
         >/dev/null 2>&1) || status=$?

    executions=$(cat "$work"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
                 awk '{ total += $1 } END { print total + 0 }')
    echo "$name fuzzer: $executions executions in ${share} s on $jobs workers"
    # A difference from a reference aborts, after the fuzzer's own line saying what differs.
    if [ "$status" -ne 0 ] || grep -lqE "ERROR: |runtime error|deadly signal" "$work"/fuzz-*.log; then
        grep -hE -m2 -B3 -A20 "ERROR: |runtime error|deadly signal" "$work"/fuzz-*.log || true
        echo "$name fuzzer: FAILED (inputs that fail are in $work)"
        failed=1
    fi
done
exit "$failed"
