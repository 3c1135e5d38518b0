# Builds and runs the consumer project against Kestrova, in a fresh folder under WORK:
#   cmake -DMODE=installed|subdirectory -DSOURCE=<kestrova source> -DBUILD=<kestrova build>
#         -DWORK=<folder> -DCC=<compiler> -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINK_FLAGS=<flags>
#         -P check_package.cmake
# MODE=installed first installs BUILD into WORK/prefix and finds it with find_package; then it
# builds pkgconfig/main.cpp with this build's compiler and flags and nothing but what
# `pkg-config --cflags --libs kestrova` prints for that prefix, and runs it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(consumer_args -S ${SOURCE}/tests/package/consumer -B ${WORK}/build
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
if(MODE STREQUAL "installed")
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  foreach(file include/kestrova/raster/screen.h include/kestrova/platform/sdl.h
               lib/cmake/Kestrova/KestrovaConfigVersion.cmake)
    if(NOT EXISTS ${WORK}/prefix/${file})
      message(FATAL_ERROR "the install has no ${file}")
    endif()
  endforeach()
  list(APPEND consumer_args -DCMAKE_PREFIX_PATH=${WORK}/prefix)
else()
  list(APPEND consumer_args -DKESTROVA_SOURCE_DIR=${SOURCE})
endif()
run(${CMAKE_COMMAND} ${consumer_args})
run(${CMAKE_COMMAND} --build ${WORK}/build --parallel 4)
run(${WORK}/build/consumer)
run(${WORK}/build/consumer_golden ${WORK}/golden.png)
message(STATUS "the consumer built against Kestrova (${MODE}), drew its line and checked a golden frame")

if(MODE STREQUAL "installed")
  file(GLOB_RECURSE pc_file ${WORK}/prefix/kestrova.pc)
  if(NOT pc_file)
    message(FATAL_ERROR "the install has no kestrova.pc")
  endif()
  get_filename_component(pc_dir ${pc_file} DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
  execute_process(COMMAND pkg-config --cflags --libs kestrova RESULT_VARIABLE status
                  OUTPUT_VARIABLE flags ERROR_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs kestrova failed:\n${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINK_FLAGS}")
  file(MAKE_DIRECTORY ${WORK}/pkgconfig)
  run(${CXX} -std=c++17 ${cxx_flags} ${SOURCE}/tests/package/pkgconfig/main.cpp ${flags}
      -o ${WORK}/pkgconfig/consumer)
  run(${WORK}/pkgconfig/consumer ${WORK}/pkgconfig /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  message(STATUS "an application built with pkg-config alone blitted its image and drew text")
endif()
