#!/usr/bin/env bash
# Makes every picture in docs/ from the programs themselves: each is one frame a program
# uploaded, run headless through the test interposer with scripted events and a scripted clock
# (so the same programs give the same bytes), written as PNG by the toolkit's SavePNG; and the
# pictures of the pixel rules (docs/rule-*.png), drawn by the toolkit on small images.
#
#   scripts/pictures.sh            remakes docs/*.png
#   scripts/pictures.sh FOLDER     writes them into FOLDER instead
#   scripts/pictures.sh --check    remakes them into a temporary folder and compares them with
#                                  docs/ byte for byte: status 1 and the names when one differs
#
# KESTROVA_BUILD names the build folder (default build/test, as ./test.sh makes it): it needs
# the demo, the examples, the interposer and the frame writer of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KESTROVA_BUILD:-build/test}
shim="$build/tests/libkestrova_sdl_shim.so"
writer="$build/tests/kestrova_frame_png"
rules="$build/tests/kestrova_rule_pictures"
for needed in "$shim" "$writer" "$rules" "$build/kestrova" "$build/examples/kestrova_follow" \
              "$build/examples/kestrova_edges" "$build/examples/kestrova_input" \
              "$build/examples/kestrova_text" "$build/examples/kestrova_layout" \
              "$build/examples/kestrova_sprites" \
              "$build/examples/kestrova_shapes" "$build/examples/kestrova_vector"; do
    if [ ! -x "$needed" ] && [ ! -f "$needed" ]; then
        echo "$needed is missing: run ./test.sh first (or set KESTROVA_BUILD)" >&2
        exit 1
    fi
done

check=0
output=docs
case "${1:-}" in
    --check) check=1; output=$(mktemp -d) ;;
    "") ;;
    *) output=$1 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"; [ "$check" -eq 0 ] || rm -rf "$output"' EXIT
mkdir -p "$output"

# picture NAME PROGRAM EVENTS FRAME: frame FRAME (from 1) of PROGRAM, given the interposer's
# event script EVENTS (one entry per SDL_PollEvent call: see tests/support/sdl_shim.cpp).
# Its clock starts at 0 and moves 1 ms at every reading and by every pause.
picture() {
    local name=$1 program=$2 events=$3 frame=$4
    rm -f "$work/frame.raw"
    # The interposer is preloaded into the program alone (in a sanitizer build it needs the
    # program's runtime); a program that never reaches its quit is given up on.
    timeout 30 env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software LD_PRELOAD="$shim" \
        SHIM_EVENTS="$events" SHIM_DUMP="$work/frame.raw" SHIM_DUMP_CALL="$frame" \
        SHIM_COUNTER=0:1000 SHIM_FREQUENCY=1000000 SHIM_INSTANT_DELAY=1 \
        "$build/$program" >/dev/null
    if [ ! -s "$work/frame.raw" ]; then
        echo "$program uploaded no frame $frame" >&2
        exit 1
    fi
    "$writer" "$work/frame.raw" 640 480 "$output/$name"
}

# The pixel rules of the drawing operations, enlarged.
"$rules" "$output"

nothing40=$(printf ';none%.0s' $(seq 40))
# The demo's first frame.
picture kestrova.png kestrova "quit" 1
# follow: the mouse moves to (400, 180), then 40 frames without events; frame 30.
picture follow.png examples/kestrova_follow "motion:400:180${nothing40};quit" 30
# edges: the first frame.
picture edges.png examples/kestrova_edges "quit" 1
# text: the first frame, the font picture.
picture font.png examples/kestrova_text "quit" 1
# layout: frame 3, the frame-timing panel showing two frames of the scripted clock.
picture layout.png examples/kestrova_layout "none;none;none;quit" 3
# shapes: the first frame.
picture shapes.png examples/kestrova_shapes "quit" 1
# vector: frame 40 of a run without events (its clock at 10:08:31.3).
picture vector.png examples/kestrova_vector "$(printf 'none;%.0s' $(seq 45))quit" 40
# sprites: frame 40 of a run without events.
picture sprites.png examples/kestrova_sprites "$(printf 'none;%.0s' $(seq 45))quit" 40
# input: D and S held for 12 frames, then a left button press, 4 wheel steps and "Kestrova".
picture input.png examples/kestrova_input \
    "keydown:7;keydown:22$(printf ';none%.0s' $(seq 12));keyup:7;keyup:22;button:1;wheel:0:4;text:Kestrova;none;quit" 14

if [ "$check" -eq 1 ]; then
    status=0
    for made in "$output"/*.png; do
        name=$(basename "$made")
        if ! cmp -s "$made" "docs/$name"; then
            echo "docs/$name differs from what the programs draw now: run scripts/pictures.sh" >&2
            status=1
        fi
    done
    # docs/web.png is the demo's page in chromium, made by `scripts/web.sh screenshot`; the
    # browser tests (tests/web) hold it to the demo's frame.
    for kept in docs/*.png; do
        [ "$kept" != docs/web.png ] || continue
        [ -e "$output/$(basename "$kept")" ] || { echo "$kept is made by no program" >&2; status=1; }
    done
    [ "$status" -eq 0 ] && echo "every picture in docs/ is what the programs draw"
    exit "$status"
fi
echo "wrote $(cd "$output" && ls -- *.png | tr '\n' ' ')into $output"
