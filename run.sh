#!/usr/bin/env bash
# Installs what is missing, builds Kestrova and runs the demonstration.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release --parallel "$jobs"
exec build/release/kestrova
