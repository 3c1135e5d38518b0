#!/usr/bin/env bash
# Builds every fuzzer with clang and the sanitizers and runs each in turn on every core, from
# its seed corpus: fuzz/<name>_fuzzer.cpp is build/fuzz/fuzz/kestrova_<name>_fuzzer and its
# seeds are in fuzz/corpus/<name>.
#
#   scripts/fuzz.sh [SECONDS [NAME ...]]   SECONDS for each fuzzer (default 20); the named
#                                          fuzzers only (default: every corpus folder)
#
# Fails on any difference from a reference or any sanitizer report; prints the executions each
# reached and leaves a failing run's inputs in build/fuzz/run/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."
each=${1:-20}
shift || true
scripts/build.sh fuzz --clang
jobs=${KESTROVA_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}  # workers per fuzzer

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for corpus in fuzz/corpus/*/; do names+=("$(basename "$corpus")"); done
fi

failed=0
for name in "${names[@]}"; do
    work=build/fuzz/run/$name
    rm -rf "$work" && mkdir -p "$work/corpus"
    status=0
    (cd "$work" && ../../fuzz/kestrova_${name}_fuzzer -jobs="$jobs" -workers="$jobs" \
         -max_total_time="$each" -print_final_stats=1 corpus "../../../../fuzz/corpus/$name" \
         >/dev/null 2>&1) || status=$?
    executions=$(cat "$work"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
                 awk '{ total += $1 } END { print total + 0 }')
    echo "$name fuzzer: $executions executions in ${each} s on $jobs workers"
    if [ "$status" -ne 0 ] || grep -lqE "ERROR: |runtime error|deadly signal|expected [0-9]" "$work"/fuzz-*.log; then
        grep -hE -m2 -B2 -A20 "ERROR: |runtime error|deadly signal|expected [0-9]" "$work"/fuzz-*.log || true
        echo "$name fuzzer: FAILED (inputs that fail are in $work)"
        failed=1
    fi
done
exit "$failed"
