#!/usr/bin/env bash
# Builds the benchmark peers Debian does not package, once, into build/peers/prefix: Blend2D (with
# the asmjit it embeds), static and optimised, from the sources in ../shared/peers (or the
# tarball named by KESTROVA_BLEND2D_SOURCES). A finished build leaves build/peers/prefix/.blend2d;
# while that is there nothing is done. An interrupted build resumes where it stopped. The
# benchmarks alone use the peers; the toolkit and its tests never need them.
#   scripts/peers.sh            build what is missing (CMAKE_BUILD_PARALLEL_LEVEL jobs, or one a core)
set -euo pipefail
cd "$(dirname "$0")/.."

peers=build/peers
prefix=$peers/prefix
[ -f "$prefix/.blend2d" ] && exit 0

sources=${KESTROVA_BLEND2D_SOURCES:-../shared/peers/blend2d-src.tar.gz}
if [ ! -f "$sources" ]; then
    echo "Blend2D's sources are not at $sources: set KESTROVA_BLEND2D_SOURCES to the tarball" \
         "holding blend2d/ and asmjit/ side by side" >&2
    exit 1
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
started=$SECONDS
mkdir -p "$peers"
if [ ! -f "$peers/src/.unpacked" ]; then
    rm -rf "$peers/src"
    mkdir -p "$peers/src"
    tar -xzf "$sources" -C "$peers/src"
    touch "$peers/src/.unpacked"
fi
cmake -S "$peers/src/blend2d" -B "$peers/blend2d-build" -DCMAKE_BUILD_TYPE=Release \
      -DBLEND2D_STATIC=ON -DBLEND2D_TEST=OFF -DCMAKE_INSTALL_PREFIX="$PWD/$prefix" >/dev/null
cmake --build "$peers/blend2d-build" --parallel "$jobs"
cmake --install "$peers/blend2d-build" >/dev/null
touch "$prefix/.blend2d"
echo "Blend2D built into $prefix in $((SECONDS - started)) s on $jobs jobs"
