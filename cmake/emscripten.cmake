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

