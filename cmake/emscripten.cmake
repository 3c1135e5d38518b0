# Toolchain for the WebAssembly build: emscripten's own toolchain file, found through the
# emscripten on PATH (`em-config EMSCRIPTEN_ROOT`), or through EMSCRIPTEN_ROOT_PATH or the
# EMSCRIPTEN environment variable when those are set. The `web` preset uses it; so does
# scripts/web.sh for SDL's own build.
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
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# Every configure-time check (try_compile) is a small project of its own that reads this file
# again, and emscripten's file asks emcc for its versions each time unless they are known:
# hand the check projects what was found once. With SDL's few hundred checks, that is most of
# its configure time.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  EMSCRIPTEN_ROOT_PATH EMSCRIPTEN_VERSION CMAKE_C_COMPILER_VERSION CMAKE_CXX_COMPILER_VERSION)
