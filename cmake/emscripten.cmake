# Toolchain for the WebAssembly build: emscripten's own toolchain file, found through the
# emscripten on PATH (`em-config EMSCRIPTEN_ROOT`), or through EMSCRIPTEN_ROOT_PATH or the
# EMSCRIPTEN environment variable when those are set. The `web` preset uses it; so does
# scripts/web.sh for the libraries it builds.
if(NOT EMSCRIPTEN_ROOT_PATH AND NOT "$ENV{EMSCRIPTEN}" STREQUAL "")
  set(EMSCRIPTEN_ROOT_PATH "$ENV{EMSCRIPTEN}")
endif()
if(NOT EMSCRIPTEN_ROOT_PATH)
  find_program(KESTROVA_EM_CONFIG em-config)
  if(NOT KESTROVA_EM_CONFIG)
    message(FATAL_ERROR "emscripten not found: scripts/web.sh installs it")
  endif()
  execute_process(COMMAND "${KESTROVA_EM_CONFIG}" EMSCRIPTEN_ROOT
                  OUTPUT_VARIABLE EMSCRIPTEN_ROOT_PATH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

# The libraries scripts/web.sh builds for WebAssembly, each installed into a folder of its own
# in KESTROVA_WEB_DEPS (finished ones hold kestrova-recipe.txt): roots for find_package,
# find_library and find_path, searched before emscripten's own sysroot, as a cross build
# searches its target's root. So find_package(SDL2_ttf) or find_package(ZLIB) finds them as
# they are found on the build machine.
set(KESTROVA_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps" CACHE PATH
    "Where scripts/web.sh installs the libraries built for WebAssembly")
file(GLOB KESTROVA_WEB_RECIPES "${KESTROVA_WEB_DEPS}/*/kestrova-recipe.txt")
foreach(recipe IN LISTS KESTROVA_WEB_RECIPES)
  get_filename_component(prefix "${recipe}" DIRECTORY)
  get_filename_component(prefix "${prefix}" REALPATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
endforeach()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# Every configure-time check (try_compile) is a small project of its own that reads this file
# again, and emscripten's file asks emcc for its versions each time unless they are known:
# hand the check projects what was found once. With SDL's few hundred checks, that is most of
# its configure time.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  EMSCRIPTEN_ROOT_PATH EMSCRIPTEN_VERSION CMAKE_C_COMPILER_VERSION CMAKE_CXX_COMPILER_VERSION)
