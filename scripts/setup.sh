#!/usr/bin/env bash
# Makes sure what Kestrova builds with is installed, on Debian and its derivatives: a C++
# compiler, CMake, make, pkg-config, the development files of SDL 2, SDL_image, SDL_ttf, SDL_mixer,
# zlib, libspng and TurboJPEG (libjpeg-turbo), and what the flags ask for besides:
#   --tests   GoogleTest, Xvfb, xdotool and Xlib's headers for the real-window tests, the DejaVu
#             fonts, pkg-config for the package test, GMP for the anti-aliasing's exact reference,
#             vorbis-tools (oggenc) for the OGG sound the audio tests make at build time, libpng
#             and libjpeg as the PNG and JPEG conformance suites' reference decoders, dpkg-dev
#             to unpack the suites' source packages (scripts/suites.sh)
#   --bench   Google Benchmark, and pixman, cairo, SDL2_gfx and AGG, the benchmarks' peers packaged
#             by Debian (scripts/peers.sh builds Blend2D)
#   --clang   clang with its sanitizer and fuzzer runtimes, GMP for the fuzz targets' exact
#             reference
#   --format  clang-format, which lays out the sources (scripts/format.sh)
#   --web     emscripten, chromium, Debian's acorn for emscripten's optimiser, dpkg-dev to
#             unpack the libraries' source packages, the DejaVu fonts the text example's
#             page packs, and npm where no npm is installed
# As root it installs what is missing with apt-get; otherwise it prints the line to run.
set -euo pipefail

packages=(g++ cmake make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          zlib1g-dev libspng-dev libturbojpeg0-dev)
for flag in "$@"; do
    case "$flag" in
        --tests) packages+=(libgtest-dev xvfb xdotool libx11-dev fonts-dejavu-core pkg-config libgmp-dev
                           vorbis-tools libpng-dev libjpeg-dev dpkg-dev) ;;
        --bench) packages+=(libbenchmark-dev pkg-config libpixman-1-dev libcairo2-dev libsdl2-gfx-dev libagg-dev) ;;
        --clang) packages+=(clang libclang-rt-dev libgmp-dev) ;;
        --format) packages+=(clang-format) ;;
        --web)
            packages+=(emscripten chromium node-acorn dpkg-dev fonts-dejavu-core)
            command -v npm >/dev/null 2>&1 || packages+=(npm) ;;
        *) echo "usage: $0 [--tests] [--bench] [--clang] [--format] [--web]" >&2; exit 2 ;;
    esac
done

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system: make sure a C++17 compiler, CMake, pkg-config, SDL 2, SDL_image, SDL_ttf, SDL_mixer, zlib, libspng and TurboJPEG are installed" \
         "(and GoogleTest, Xvfb, xdotool, Xlib, the DejaVu fonts, pkg-config, GMP and oggenc for the tests, Google Benchmark, pixman, cairo, SDL2_gfx and AGG for the benchmarks," \
         "clang for the sanitizers, clang-format for the layout check, emscripten, chromium and npm for the web build)." >&2
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "Kestrova needs packages that are not installed. Run this, then try again:" >&2
    echo "sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
