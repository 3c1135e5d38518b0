#!/usr/bin/env bash
# Makes sure what Kestrova builds with is installed, on Debian and its derivatives: a C++
# compiler, CMake, make and SDL 2's development files, and what the flags ask for besides:
#   --tests   GoogleTest, and Xvfb with Xlib's headers for the real-window test
#   --bench   Google Benchmark, and pkg-config with pixman, cairo and SDL2_gfx (the peers)
#   --clang   clang with its sanitizer and fuzzer runtimes
# As root it installs what is missing with apt-get; otherwise it prints the line to run.
set -euo pipefail

packages=(g++ cmake make libsdl2-dev)
for flag in "$@"; do
    case "$flag" in
        --tests) packages+=(libgtest-dev xvfb libx11-dev) ;;
        --bench) packages+=(libbenchmark-dev pkg-config libpixman-1-dev libcairo2-dev libsdl2-gfx-dev) ;;
        --clang) packages+=(clang libclang-rt-dev) ;;
        *) echo "usage: $0 [--tests] [--bench] [--clang]" >&2; exit 2 ;;
    esac
done

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system: make sure a C++17 compiler, CMake and SDL 2 are installed" \
         "(and GoogleTest, Xvfb and Xlib for the tests, Google Benchmark for the benchmarks," \
         "clang for the sanitizers)." >&2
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
