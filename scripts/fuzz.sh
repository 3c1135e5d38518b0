#!/usr/bin/env bash
# Builds every fuzz target with clang and the sanitizers and runs each in turn for the given
# number of seconds (default 20) on every core: build/fuzz/fuzz/kestrova_<name>_fuzzer from its
# seed corpus in fuzz/corpus/<name>. Fails on any difference from a reference or any sanitizer
# report; prints the executions each fuzzer reached.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scripts/build.sh fuzz --clang
jobs=$(nproc 2>/dev/null || echo 2)

failed=0
for fuzzer in build/fuzz/fuzz/kestrova_*_fuzzer; do
    name=${fuzzer#build/fuzz/fuzz/kestrova_}
    name=${name%_fuzzer}
    work=build/fuzz/run/$name
    rm -rf "$work" && mkdir -p "$work/corpus"
    status=0
    (cd "$work" && ../../fuzz/kestrova_"$name"_fuzzer -jobs="$jobs" -workers="$jobs" \
         -max_total_time="$seconds" -print_final_stats=1 corpus ../../../../fuzz/corpus/"$name" \
         >/dev/null 2>&1) || status=$?

    executions=$(cat "$work"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
                 awk '{ total += $1 } END { print total + 0 }')
    echo "$name fuzzer: $executions executions in ${seconds} s on $jobs workers"
    # A fuzz target reports a difference on a line naming the call, "Call(", before it aborts.
    pattern="ERROR: |runtime error|deadly signal|^[A-Z][A-Za-z]*\("
    if [ "$status" -ne 0 ] || grep -lqE "$pattern" "$work"/fuzz-*.log; then
        grep -hE -m2 -A20 "$pattern" "$work"/fuzz-*.log || true
        echo "$name fuzzer: FAILED (inputs that fail are in $work)"
        failed=1
    fi
done
exit "$failed"
