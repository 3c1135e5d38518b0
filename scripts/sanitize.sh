#!/usr/bin/env bash
# Builds Kestrova and its tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (every report fatal, float-to-int overflow included) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests --clang
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset sanitizer
cmake --build --preset sanitizer --parallel "$jobs"
ctest --preset sanitizer --parallel "$jobs"
