#!/usr/bin/env bash
# Installs what is missing, builds Kestrova with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh test --tests --bench
ctest --preset test --parallel "$(nproc 2>/dev/null || echo 2)"
