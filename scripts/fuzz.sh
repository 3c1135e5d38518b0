#!/usr/bin/env bash
# Builds every fuzzer with clang and the sanitizers and runs each in turn on every core, from
# its seed corpus: fuzz/<name>_fuzzer.cpp is build/fuzz/fuzz/kestrova_<name>_fuzzer and its
# seeds are in fuzz/corpus/<name>. The image and font-file fuzzers are seeded with the
# conformance suites' files too (up to 64 KiB each), where scripts/suites.sh fetched them, and
# the image fuzzer with QOI files from the tests' encoder.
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

# Fills folder $2 with the conformance suites' files that seed fuzzer $1.
suite_seeds() {
    local suites=build/suites pattern
    case $1 in
        image) pattern='.*\.\(png\|bmp\|jpg\|jpeg\|qoi\)$' ;;
        font_file) pattern='.*/Tests/fonts/.*' ;;
        *) return 0 ;;
    esac
    [ -d "$suites" ] || return 0
    find "$suites" -path "$suites/.debian" -prune -o -type f -size -65k -regex "$pattern" \
        -exec cp -t "$2" {} + 2>/dev/null || true
}

# Fills folder $2 with the seeds of fuzzer $1 that a program writes: the image fuzzer's QOI
# files, from the tests' encoder.
made_seeds() {
    case $1 in
        image) build/fuzz/fuzz/kestrova_qoi_seeds "$2" ;;
    esac
}

failed=0
for name in "${names[@]}"; do
    work=build/fuzz/run/$name
    rm -rf "$work" && mkdir -p "$work/corpus" "$work/suites" "$work/made"
    suite_seeds "$name" "$work/suites"
    made_seeds "$name" "$work/made"
    status=0
    (cd "$work" && ../../fuzz/kestrova_${name}_fuzzer -jobs="$jobs" -workers="$jobs" \
         -max_total_time="$each" -print_final_stats=1 corpus "../../../../fuzz/corpus/$name" suites made \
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
