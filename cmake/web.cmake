# The WebAssembly build (the `web` preset, through emscripten): every program becomes a page,
# <page>.html with its .js and .wasm, in KESTROVA_WEB_OUTPUT_DIR.
#
# A page runs the program unchanged. Its blocking loop and its pauses run through Asyncify
# (SDL_Delay sleeps without blocking the browser), standard output goes to console.log line by
# line, and the page is cmake/web/shell.html: the canvas and nothing else.
set(KESTROVA_WEB_OUTPUT_DIR "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the web pages are written")
set(KESTROVA_WEB_SHELL "${CMAKE_CURRENT_LIST_DIR}/web/shell.html")

# WebAssembly SIMD for every target: the compiler may then use 128-bit vectors (the block
# copies of the fills, vectorised loops).
add_compile_options(-msimd128)
add_link_options(-msimd128)

# Links target as the page <page>.html.
function(kestrova_web_page target page)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${page}
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${KESTROVA_WEB_OUTPUT_DIR}")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${KESTROVA_WEB_SHELL}"
    -sASYNCIFY
    -sALLOW_MEMORY_GROWTH
    -sMINIFY_HTML=0)  # the page stays as written (and this emscripten cannot minify it)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KESTROVA_WEB_SHELL}")
endfunction()

# Every executable defined in the folder `dir` (relative to the project) named kestrova_<name>
# becomes the page <name>.html: examples added there later get their page without a change here.
function(kestrova_web_pages_of dir)
  get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND target MATCHES "^kestrova_(.+)$")
      kestrova_web_page(${target} ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()
