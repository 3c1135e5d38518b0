#!/usr/bin/env bash
# Writes a screenshot of a Kestrova program: one frame taken from the pixel array it uploads.
#
#   scripts/screenshot.sh                                  docs/kestrova.png: the demo's first frame
#   scripts/screenshot.sh PROGRAM OUTPUT [EVENTS [FRAME]]
#
# PROGRAM is a path inside the build folder (kestrova, examples/kestrova_follow, ...). EVENTS is
# the interposer's event script (default "quit"; its entries are listed at the top of
# tests/support/sdl_shim.cpp), one entry per SDL_PollEvent call: a program that takes one event
# a frame (the demo, edges) draws a frame per entry, one that takes every queued event (follow,
# input) a frame per "none". FRAME is the frame to take, from 1 (default 1), before the quit.
# KESTROVA_BUILD names the build folder (default build/test, as ./test.sh makes it).
# Needs that build, with its tests, and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KESTROVA_BUILD:-build/test}
program=${1:-kestrova}
output=${2:-docs/kestrova.png}
events=${3:-quit}
frame=${4:-1}
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
# A script without its quit would leave the program running: give up after a while.
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
    LD_PRELOAD="$build/tests/libkestrova_sdl_shim.so" \
    SHIM_EVENTS="$events" SHIM_DUMP="$raw" SHIM_DUMP_CALL="$frame" \
    timeout 30 "$build/$program"
if [ ! -s "$raw" ]; then
    echo "no frame $frame was uploaded" >&2
    exit 1
fi
# The array is ARGB8888 words in little-endian order: bytes blue, green, red, alpha.
mkdir -p "$(dirname "$output")"
convert -size 640x480 -depth 8 "bgra:$raw" -alpha off -strip "$output"
echo "wrote $output"
