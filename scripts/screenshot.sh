#!/usr/bin/env bash
# Writes docs/kestrova.png: the demo's first frame, taken from the pixel array it uploads.
# Needs the test build (./test.sh) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
    LD_PRELOAD="$build/tests/libkestrova_sdl_shim.so" SHIM_EVENTS=quit SHIM_DUMP="$raw" \
    "$build/kestrova"
# The array is ARGB8888 words in little-endian order: bytes blue, green, red, alpha.
mkdir -p docs
convert -size 640x480 -depth 8 "bgra:$raw" -alpha off -strip docs/kestrova.png
echo "wrote docs/kestrova.png"
