#!/usr/bin/env bash
# Builds Kestrova and its tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (every report fatal, float-to-int overflow included) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh sanitizer --tests --clang
ctest --preset sanitizer --parallel "$(nproc 2>/dev/null || echo 2)"
