#!/usr/bin/env bash
# Installs what is missing, builds Kestrova with its tests, fetches the image and font
# conformance suites from Debian's source packages (once; a suite that cannot be fetched is named
# and its tests are skipped) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh test --tests --bench
scripts/suites.sh
ctest --preset test --parallel "$(nproc 2>/dev/null || echo 2)"
