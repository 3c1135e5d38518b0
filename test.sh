#!/usr/bin/env bash
# Installs what is missing, builds Kestrova with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --tests --bench
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset test
cmake --build --preset test --parallel "$jobs"
ctest --preset test --parallel "$jobs"
