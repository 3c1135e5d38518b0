#!/usr/bin/env bash
# Builds Kestrova as the release is, with the benchmarks, and runs them: each row is a pair
# measured in the same run and reported as the ratio ours / theirs. Arguments go to Google
# Benchmark (for example --benchmark_filter=Lines or --benchmark_repetitions=15). Blend2D, the
# peer Debian does not package, is built first when missing (scripts/peers.sh, cached).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --bench
scripts/peers.sh
scripts/build.sh bench --bench
exec build/bench/bench/kestrova_bench "$@"
