#!/usr/bin/env bash
# Installs what a preset needs and builds it, on every core:
#   scripts/build.sh PRESET [setup.sh flags]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
scripts/setup.sh "$@"
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc 2>/dev/null || echo 2)"
