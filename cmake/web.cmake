# The WebAssembly build (the `web` preset, through emscripten): every program becomes a page,
# <page>.html with its .js and .wasm, in KESTROVA_WEB_OUTPUT_DIR.
#
# A page runs the program unchanged. Its blocking loop and its pauses run through Asyncify
# (SDL_Delay sleeps without blocking the browser), standard output goes to console.log line by
# line, and the page is cmake/web/shell.html: the canvas and nothing else.
set(KESTROVA_WEB_OUTPUT_DIR "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the web pages are written")
set(KESTROVA_WEB_SHELL "${CMAKE_CURRENT_LIST_DIR}/web/shell.html")

# SDL_image, SDL_ttf and SDL_mixer built as static libraries name their targets
# SDL2_image::SDL2_image-static, SDL2_ttf::SDL2_ttf-static and SDL2_mixer::SDL2_mixer-static
# (SDL's own config gives SDL2::SDL2 for either kind): the same names as on the build machine
# for all of them.
foreach(library IN ITEMS SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${library}::${library} AND TARGET ${library}::${library}-static)
    add_library(${library}::${library} ALIAS ${library}::${library}-static)
  endif()
endforeach()

# libspng as scripts/web.sh builds it, with its own CMake list: a static library and its header,
# no pkg-config file of the name Debian's has. The target takes the build machine's name.
if(NOT TARGET PkgConfig::SPNG)
  find_path(KESTROVA_SPNG_INCLUDE_DIR spng.h REQUIRED)
  find_library(KESTROVA_SPNG_LIBRARY spng_static REQUIRED)
  add_library(PkgConfig::SPNG INTERFACE IMPORTED)
  set_target_properties(PkgConfig::SPNG PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KESTROVA_SPNG_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${KESTROVA_SPNG_LIBRARY};ZLIB::ZLIB")
endif()

# TurboJPEG as scripts/web.sh builds it from libjpeg-turbo's CMake list: the static library
# and its header (its pkg-config file names the build's own paths). The target takes the build
# machine's name.
if(NOT TARGET PkgConfig::TURBOJPEG)
  find_path(KESTROVA_TURBOJPEG_INCLUDE_DIR turbojpeg.h REQUIRED)
  find_library(KESTROVA_TURBOJPEG_LIBRARY libturbojpeg.a REQUIRED)
  add_library(PkgConfig::TURBOJPEG INTERFACE IMPORTED)
  set_target_properties(PkgConfig::TURBOJPEG PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KESTROVA_TURBOJPEG_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${KESTROVA_TURBOJPEG_LIBRARY}")
endif()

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
    -sMINIFY_HTML=0  # the page stays as written (and this emscripten cannot minify it)
    # SDL's audio calls two of emscripten's JavaScript helpers that only its own SDL port asks
    # to be linked: the page of a program that plays sound needs them too. Their names begin
    # with "$", which the build's link command would escape: they are read from a file.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web/library_functions.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web/library_functions.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KESTROVA_WEB_SHELL}")
endfunction()

# Every executable defined in the folder `dir` (relative to the project) named kestrova_<name>
# becomes the page <name>.html, build tools (kestrova_web_tool) excepted: examples added there
# later get their page without a change here.
function(kestrova_web_pages_of dir)
  get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(tool ${target} KESTROVA_WEB_TOOL)
    if(type STREQUAL "EXECUTABLE" AND NOT tool AND target MATCHES "^kestrova_(.+)$")
      kestrova_web_page(${target} ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# A program the build itself runs (a custom command naming the target runs it under node, the
# toolchain's emulator) rather than a page: it reads and writes the build machine's files
# directly, by their paths. Its WebAssembly is inside the .js: this emscripten's loader would
# otherwise fetch() a file path, which the fetch of recent node versions refuses.
function(kestrova_web_tool target)
  set_target_properties(${target} PROPERTIES KESTROVA_WEB_TOOL ON)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sSINGLE_FILE -sNODERAWFS
                      -sALLOW_MEMORY_GROWTH)
endfunction()

# Packs files or folders of the build machine into the page of target, each where the program
# opens it: the arguments are pairs of a path here and the path the program uses. The page
# fetches them as <page>.data before the program starts. A later change of a packed file
# links the page again; a packed folder is watched through `depends`, the files or stamps
# that make it (the remaining arguments after DEPENDS).
function(kestrova_web_files target)
  cmake_parse_arguments(PARSE_ARGV 1 web "" "" "DEPENDS")
  set(pairs ${web_UNPARSED_ARGUMENTS})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "kestrova_web_files(${target} ...): pairs of a path here and a path in the page")
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} here)
    list(GET pairs ${j} there)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${here}@${there}")
    if(NOT IS_DIRECTORY "${here}" AND NOT "${here}" MATCHES "\\$<")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${here}")
    endif()
  endforeach()
  if(web_DEPENDS)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_DEPENDS})
  endif()
endfunction()
