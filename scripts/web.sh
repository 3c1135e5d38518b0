#!/usr/bin/env bash
# Kestrova in the browser: the demo and every example built for WebAssembly.
#
#   scripts/web.sh              installs what is missing, builds SDL 2, zlib, libspng,
#                               libjpeg-turbo, SDL_image, FreeType, SDL_ttf and SDL_mixer for
#                               WebAssembly (once; kept in build/web-deps), then the pages
#                               into build/web:
#                               kestrova.html for the demo, <example>.html for each example,
#                               image_check.html for the browser test of the image loader
#   scripts/web.sh serve [PORT] builds, then serves build/web on http://127.0.0.1:PORT/ (8000)
#   scripts/web.sh test         builds, then runs the pages in headless chromium (tests/web)
#   scripts/web.sh screenshot   builds, then writes docs/web.png: the demo's page in chromium
#   scripts/web.sh bench        4000 random lines, the WebAssembly build under node against
#                               the native build, and their ratio
#
# Everything comes from Debian's packages (emscripten, chromium, node-acorn, fonts-dejavu-core,
# and the source packages of SDL, zlib, libspng, libjpeg-turbo, SDL_image, FreeType, SDL_ttf and
# SDL_mixer) and from npm
# (puppeteer-core, pinned by tests/web/package-lock.json); emscripten's ports, which download
# from elsewhere, are not used. KESTROVA_JOBS sets the number of parallel build jobs (default:
# every core).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
deps=$repo/build/web-deps
web=$repo/build/web
jobs=${KESTROVA_JOBS:-$(nproc 2>/dev/null || echo 2)}

# emscripten's optimiser loads Debian's acorn; a node that is not Debian's own does not look
# in Debian's module folder by itself. The startup check of emcc runs node on every call and
# proves nothing a failed build would not: skip it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EMCC_SKIP_SANITY_CHECK=1
# emcc and em-config are Python programs: run them with Debian's python3, which emscripten's
# package depends on, not with the first python3 on PATH; a version manager's shim there costs
# a tenth of a second a call, and SDL's configure makes a few thousand calls.
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi

install_tools() {
    scripts/setup.sh --web
}

# --- Debian source packages ----------------------------------------------------------------

debian_state=$deps
# shellcheck source=scripts/debian_sources.sh
source scripts/debian_sources.sh

# --- WebAssembly dependencies --------------------------------------------------------------

# Runs a command with its output in build/web-deps/$1.log; on failure shows the end of it.
logged() {
    local log=$deps/$1.log
    shift
    "$@" > "$log" 2>&1 || {
        tail -n 30 "$log" >&2
        return 1
    }
}

# Builds Debian's source package $2 for WebAssembly and installs it into build/web-deps/$1;
# the remaining arguments are its CMake options or, after --configure, the options of the
# package's own configure script. A finished install is kept as long as the recipe (package,
# emscripten, options) stays the same. The toolchain file finds every finished install there
# (cmake/emscripten.cmake), so a library built later finds those built before it.
web_dependency() {
    local name=$1 package=$2
    shift 2
    local prefix=$deps/$name
    local stamp=$prefix/kestrova-recipe.txt
    local emcc_version recipe
    emcc_version=$(emcc --version)
    recipe="$package; ${emcc_version%%$'\n'*}; $*"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
        return 0
    fi
    echo "Building $package for WebAssembly into build/web-deps/$name ..."
    local source=$deps/src/$name-source build=$deps/src/$name-build
    fetch_source "$package" "$source"
    rm -rf "$build" "$prefix"
    if [ "${1:-}" = --configure ]; then
        shift
        (cd "$source" && logged "$name-configure" emconfigure ./configure --prefix="$prefix" "$@")
        logged "$name-build" emmake make -C "$source" -j "$jobs" install
    else
        logged "$name-configure" cmake -S "$source" -B "$build" \
            -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/emscripten.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
        logged "$name-build" cmake --build "$build" --parallel "$jobs"
        cmake --install "$build" > /dev/null
    fi
    echo "$recipe" > "$stamp"
    rm -rf "$deps/src"
}

# The libraries the toolkit links, each static, from Debian's own source packages:
# - SDL 2, without threads (a page then needs no cross-origin isolation) and its tests;
# - zlib, with its own configure script: its CMake list names a Windows resource file that
#   Debian's source leaves out;
# - libspng on that zlib, with its CMake list: the static library is what the toolkit links (its
#   list sets the shared one's include folder even when that one is off; emscripten makes
#   every library static anyway);
# - libjpeg-turbo with its CMake list: the static TurboJPEG library, which decodes JPEG, without
#   the SIMD code (written for native instruction sets) and without the shared libraries. The
#   sizes of size_t and unsigned long (4 bytes in WebAssembly) are given: its check of them,
#   run through this emscripten's CMake files, finds 7;
# - SDL_image for what the toolkit still asks of it, PNG saved by its built-in miniz writer (PNG
#   on, decoded by its built-in stb_image, though the toolkit reads every format itself): no
#   libpng, and no BMP, JPEG or QOI. "Vendored" only tells its package config not to look for libraries;
# - FreeType on that zlib (for gzip-compressed fonts; its own copy of inflate would define
#   zlib's functions a second time in the same program) and none of its other optional
#   libraries, and SDL_ttf on it, without HarfBuzz;
# - SDL_mixer with WAV (its own reader) and OGG Vorbis (its built-in stb_vorbis) and no other
#   format: no libvorbis, libogg or any other decoder library.
build_libraries() {
    web_dependency sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_PTHREADS=OFF
    web_dependency zlib zlib --configure --static
    web_dependency spng libspng -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF
    web_dependency turbojpeg libjpeg-turbo -DWITH_SIMD=0 -DENABLE_SHARED=0 -DENABLE_STATIC=1 \
        -DWITH_TURBOJPEG=1 -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE \
        -DUNSIGNED_LONG=4
    web_dependency sdl2-image libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_QOI=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
        -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
        -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
        -DSDL2IMAGE_XV=OFF
    web_dependency freetype freetype -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    web_dependency sdl2-ttf libsdl2-ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
    web_dependency sdl2-mixer libsdl2-mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
}

# --- the pages -----------------------------------------------------------------------------

# The examples are the folders of examples/ with a main.cpp; each has its page.
examples() {
    local folder
    for folder in examples/*/; do
        if [ -f "$folder/main.cpp" ]; then basename "$folder"; fi
    done
}

build_pages() {
    install_tools
    build_libraries
    cmake --preset web > "$deps/web-configure.log" 2>&1 || {
        cat "$deps/web-configure.log" >&2
        return 1
    }
    cmake --build --preset web --parallel "$jobs"
    local page missing=0
    for page in kestrova $(examples) image_check; do
        for file in "$page.html" "$page.js" "$page.wasm"; do
            if [ ! -s "$web/$file" ]; then
                echo "missing: build/web/$file" >&2
                missing=1
            fi
        done
    done
    [ "$missing" -eq 0 ] || return 1
    echo "Pages in build/web: kestrova.html $(examples | sed 's/$/.html/' | tr '\n' ' ')and" \
        "the browser test's image_check.html"
}

# puppeteer-core, as tests/web/package-lock.json pins it, in build/web-deps/node_modules. It
# drives the chromium installed from Debian; it downloads no browser of its own.
install_driver() {
    if cmp -s tests/web/package-lock.json "$deps/package-lock.json" &&
        [ -f "$deps/node_modules/puppeteer-core/package.json" ]; then
        return 0
    fi
    cp tests/web/package.json tests/web/package-lock.json "$deps/"
    echo "Installing puppeteer-core into build/web-deps/node_modules ..."
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$deps" --ignore-scripts --no-audit --no-fund \
        --loglevel=error
}

# Runs one of the browser scripts of tests/web with the driver, the pages and chromium.
run_browser_script() {
    install_driver
    local native=""
    for candidate in build/test/kestrova build/release/kestrova build/dev/kestrova; do
        if [ -x "$candidate" ]; then
            native=$repo/$candidate
            break
        fi
    done
    NODE_PATH=$deps/node_modules KESTROVA_WEB_DIR=$web KESTROVA_NATIVE_DEMO=$native \
        KESTROVA_CHROMIUM=$(command -v chromium) node "$@"
}

# --- speed ---------------------------------------------------------------------------------

# The median of the numbers given.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

bench() {
    build_pages
    scripts/setup.sh --bench
    cmake --preset bench > /dev/null
    cmake --build --preset bench --parallel "$jobs" --target kestrova_line_timing > /dev/null
    local native=build/bench/bench/kestrova_line_timing
    local wasm=build/web-cmake/bench/kestrova_line_timing.js
    # Each run prints "lines 4000 passes P median_us T checksum C". Five rounds, the two
    # builds taking turns, so that a noisy moment of the machine lands on both.
    local round line native_us=() wasm_us=() sums=()
    for round in 1 2 3 4 5; do
        read -r -a line <<< "$("$native")"
        native_us+=("${line[5]}")
        sums+=("${line[7]}")
        read -r -a line <<< "$(node "$wasm")"
        wasm_us+=("${line[5]}")
        sums+=("${line[7]}")
    done
    if [ "$(printf '%s\n' "${sums[@]}" | sort -u | wc -l)" -ne 1 ]; then
        echo "the two builds drew different pixels: ${sums[*]}" >&2
        return 1
    fi
    local n w
    n=$(median "${native_us[@]}")
    w=$(median "${wasm_us[@]}")
    echo "4000 random lines on a 640 x 480 array, the median time of one pass (${line[3]} passes a run,"
    echo "the median of 5 runs each, the builds taking turns; the same pixels: checksum ${sums[0]}):"
    echo "  native (g++ -O3):                    $n us"
    echo "  WebAssembly (-O3 -msimd128) on node $(node --version): $w us"
    awk -v n="$n" -v w="$w" 'BEGIN { printf "  ratio WebAssembly / native: %.2f (goal: at most 2.0)\n", w / n }'
}

case "${1:-build}" in
    build)
        build_pages ;;
    serve)
        build_pages
        node scripts/web_server.js "$web" "${2:-8000}" ;;
    test)
        build_pages
        run_browser_script tests/web/web_test.js ;;
    screenshot)
        build_pages
        run_browser_script tests/web/screenshot.js "${2:-docs/web.png}" ;;
    bench)
        bench ;;
    *)
        echo "usage: $0 [build | serve [PORT] | test | screenshot [FILE] | bench]" >&2
        exit 2 ;;
esac
