# Builds and runs the consumer project against Kestrova, in a fresh folder under WORK:
#   cmake -DMODE=installed|subdirectory -DSOURCE=<kestrova source> -DBUILD=<kestrova build>
#         -DWORK=<folder> -DCC=<compiler> -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINK_FLAGS=<flags>
#         -P check_package.cmake
# MODE=installed first installs BUILD into WORK/prefix and finds it with find_package; then it
# builds pkgconfig/main.cpp with this build's compiler and flags and nothing but what
# `pkg-config --cflags --libs kestrova` prints for that prefix, and consumer/golden.cpp with
# what `pkg-config --cflags --libs kestrova-testing` prints, and runs both.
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

# Builds SOURCE into WORK/pkgconfig/NAME with this build's compiler and flags and nothing but
# what `pkg-config --cflags --libs MODULE` prints, then runs it with the arguments after NAME.
function(build_with_pkg_config module source name)
  execute_process(COMMAND pkg-config --cflags --libs ${module} RESULT_VARIABLE status
                  OUTPUT_VARIABLE flags ERROR_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs ${module} failed:\n${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINK_FLAGS}")
  file(MAKE_DIRECTORY ${WORK}/pkgconfig)
  run(${CXX} -std=c++17 ${cxx_flags} ${source} ${flags} -o ${WORK}/pkgconfig/${name})
  run(${WORK}/pkgconfig/${name} ${ARGN})
endfunction()

if(MODE STREQUAL "installed")
  file(GLOB_RECURSE pc_file ${WORK}/prefix/kestrova.pc)
  if(NOT pc_file)
    message(FATAL_ERROR "the install has no kestrova.pc")
  endif()
  get_filename_component(pc_dir ${pc_file} DIRECTORY)
  if(NOT EXISTS ${pc_dir}/kestrova-testing.pc)
    message(FATAL_ERROR "the install has no kestrova-testing.pc beside ${pc_file}")
  endif()
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
  build_with_pkg_config(kestrova ${SOURCE}/tests/package/pkgconfig/main.cpp consumer
                        ${WORK}/pkgconfig /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  message(STATUS "an application built with pkg-config alone blitted its image and drew text")
  build_with_pkg_config(kestrova-testing ${SOURCE}/tests/package/consumer/golden.cpp golden
                        ${WORK}/pkgconfig/golden.png)
  message(STATUS "a test built with pkg-config alone (kestrova-testing) checked a golden frame")

  # The README's golden-frame project, its CMake lines and test as the README shows them: built
  # against the install, a run recorded, its golden frame written by one CTest run and checked
  # by another, both in the build folder.
  file(READ ${SOURCE}/README.md readme)
  foreach(file CMakeLists.txt tests/mygame_tests.cpp)
    file(READ ${SOURCE}/tests/package/game/${file} text)
    string(FIND "${readme}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "README.md no longer shows tests/package/game/${file} as it stands")
    endif()
  endforeach()
  file(COPY ${SOURCE}/tests/package/game DESTINATION ${WORK})
  file(MAKE_DIRECTORY ${WORK}/game/tests/recordings ${WORK}/game/tests/golden)
  run(${CMAKE_COMMAND} -S ${WORK}/game -B ${WORK}/game/build -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}" -DCMAKE_PREFIX_PATH=${WORK}/prefix)
  run(${CMAKE_COMMAND} --build ${WORK}/game/build --parallel 4)
  run(${WORK}/game/build/mygame --record ${WORK}/game/tests/recordings/title.krec --frames 130)
  run(${CMAKE_COMMAND} -E env KESTROVA_UPDATE_GOLDEN=1
      ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/game/build --output-on-failure)
  if(NOT EXISTS ${WORK}/game/tests/golden/title.png)
    message(FATAL_ERROR "KESTROVA_UPDATE_GOLDEN=1 ctest wrote no tests/golden/title.png")
  endif()
  run(${CMAKE_COMMAND} -E env --unset=KESTROVA_UPDATE_GOLDEN
      ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/game/build --output-on-failure)
  message(STATUS "the README's golden-frame project wrote its golden frame and matched it")
endif()
