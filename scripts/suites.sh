#!/usr/bin/env bash
# Fetches the public conformance suites the image and font tests read, from Debian's source
# packages, into build/suites (once; kept there):
#   build/suites/libspng/tests/images          PngSuite and libspng's own test images
#   build/suites/pillow/Tests/images/bmp       bmpsuite (g/ good, q/ questionable, b/ bad)
#   build/suites/pillow/Tests/images/*.jpg     pillow's JPEG test images
#   build/suites/pillow/Tests/fonts            pillow's font test files
#   build/suites/libjpeg-turbo/testimages      libjpeg-turbo's test images
#   build/suites/libsdl2-image/test            SDL_image's sample picture in each format
# A suite that cannot be fetched (no Debian mirror, no network, no dpkg-source) is named on
# standard output and left out; its tests then say so and are skipped. Never fails the caller.
set -uo pipefail
cd "$(dirname "$0")/.."
suites=$PWD/build/suites
debian_state=$suites/.debian
# shellcheck source=scripts/debian_sources.sh
source scripts/debian_sources.sh

# The parts of each source package the tests read; the rest is not kept.
declare -A keep=(
    [libspng]="tests/images"
    [pillow]="Tests/images/bmp Tests/fonts Tests/images/*.jpg"
    [libjpeg-turbo]="testimages"
    [libsdl2-image]="test/*.png test/*.bmp test/*.jpg test/*.qoi"
)

# Fetches source package $1 into build/suites/$1, keeping only its listed parts.
fetch_suite() {
    local package=$1 dest=$suites/$1
    local unpacked=$debian_state/unpacked/$package
    mkdir -p "$debian_state/unpacked"
    fetch_source "$package" "$unpacked" 2>&1 | tail -n 5 || return 1
    [ -d "$unpacked" ] || return 1
    rm -rf "$dest"
    mkdir -p "$dest"
    local part path
    for part in ${keep[$package]}; do
        for path in "$unpacked"/$part; do
            [ -e "$path" ] || { echo "$package has no $part"; return 1; }
            mkdir -p "$dest/$(dirname "${path#"$unpacked"/}")"
            cp -a "$path" "$dest/${path#"$unpacked"/}"
        done
    done
    dpkg-parsechangelog -l "$unpacked/debian/changelog" -S Version > "$dest/.fetched" 2> /dev/null ||
        echo unknown > "$dest/.fetched"
    rm -rf "$unpacked" "$debian_state/src/$package"
}

# The suites not fetched yet.
missing=()
for package in libspng pillow libjpeg-turbo libsdl2-image; do
    [ -f "$suites/$package/.fetched" ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

# Names every suite not fetched yet, with reason $1, and ends.
skip_all() {
    for package in "${missing[@]}"; do
        echo "conformance suite $package not fetched; its tests are skipped: $1"
    done
    exit 0
}

command -v apt-get > /dev/null && command -v dpkg-source > /dev/null ||
    skip_all "apt-get and dpkg-source (dpkg-dev) are needed"
# The mirror's package lists, read once for every suite.
mkdir -p "$debian_state"
prepare_sources > "$debian_state/prepare.log" 2>&1 ||
    skip_all "$(tail -n 3 "$debian_state/prepare.log" | tr '\n' ' ')"

for package in "${missing[@]}"; do
    echo "Fetching the conformance suite in Debian's source package $package ..."
    if ! reason=$(fetch_suite "$package" 2>&1); then
        rm -rf "${suites:?}/$package"
        echo "conformance suite $package not fetched; its tests are skipped: ${reason:-no reason given}" |
            tr '\n' ' '
        echo
    fi
done
exit 0
