#!/usr/bin/env bash
# Installs what is missing, builds Kestrova and runs the demonstration.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh release
exec build/release/kestrova
