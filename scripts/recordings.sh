#!/usr/bin/env bash
# Makes the recordings in tests/recordings/ and the golden frames in tests/golden/ that the
# golden-frame tests replay and compare: each example is run headless through the test
# interposer with scripted events and a scripted clock and records its run (--record); then the
# golden tests run once with KESTROVA_UPDATE_GOLDEN=1, which writes the golden frames.
#
# KESTROVA_BUILD names the build folder (default build/test, as ./test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KESTROVA_BUILD:-build/test}
shim="$build/tests/libkestrova_sdl_shim.so"
for needed in "$shim" "$build/tests/kestrova_golden_tests" "$build/examples/kestrova_follow" \
              "$build/examples/kestrova_edges" "$build/examples/kestrova_input" \
              "$build/examples/kestrova_breakout"; do
    if [ ! -f "$needed" ]; then
        echo "$needed is missing: run ./test.sh first (or set KESTROVA_BUILD)" >&2
        exit 1
    fi
done
mkdir -p tests/recordings tests/golden

# record NAME EVENTS: the example NAME's run, given the interposer's event script EVENTS (one
# entry per SDL_PollEvent call: see tests/support/sdl_shim.cpp); its clock starts at 0 and
# moves 1 ms at every reading and by every pause.
record() {
    local name=$1 events=$2
    timeout 30 env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software LD_PRELOAD="$shim" \
        SHIM_EVENTS="$events" SHIM_COUNTER=0:1000 SHIM_FREQUENCY=1000000 SHIM_INSTANT_DELAY=1 \
        "$build/examples/kestrova_$name" --record "tests/recordings/$name.krec" >/dev/null
}

frames() { printf ';none%.0s' $(seq "$1"); }
record follow "motion:100:100$(frames 8);motion:300:200;motion:420:260$(frames 10);motion:500:120$(frames 20);quit"
record edges "none$(frames 12);quit"
record input "none;keydown:79$(frames 8);keyup:79;button:1;none;buttonup:1;wheel:0:3;text:kestrova;none;keydown:42;none;keyup:42;button:3$(frames 6);buttonup:3;keydown:43;none;keyup:43;text:xyz$(frames 10);keydown:41"
# breakout (the paddle in relative mode, moved by the motion's deltas): F3 (60) shows the frame
# times; the mouse moves the paddle 40 pixels right and a click serves; the left arrow (80) is
# held for 25 frames, and later the mouse moves the paddle 60 pixels right; frame 100 is the
# golden one.
record breakout "keydown:60;none;keyup:60;motion:200:100:40:0;button:1;none;buttonup:1$(frames 40);keydown:80$(frames 25);keyup:80$(frames 30);motion:260:100:60:0$(frames 60);quit"

KESTROVA_UPDATE_GOLDEN=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
    "$build/tests/kestrova_golden_tests" --gtest_filter=Golden.EveryExampleDrawsItsGoldenFrame >/dev/null
ls -l tests/recordings tests/golden
