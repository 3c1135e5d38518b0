#!/usr/bin/env bash
# Installs what is missing, builds Kestrova and runs the demonstration.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF
cmake --build build/release --parallel "$jobs"
exec build/release/kestrova
