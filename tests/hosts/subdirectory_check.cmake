# Builds a parent project that adds this source tree with add_subdirectory, as
# a project that embeds the library does, and runs its C host. Embedded, the
# library builds alone: no tests, examples or benchmarks, so GoogleTest and
# Google Benchmark are not looked for (a stand-in find module for each stops
# the configure if they are).
#   cmake -DSOURCE_DIR=<this repository> -DWORK=<scratch> -DHOST_DIR=<installed_host> -DCC=<C compiler>
#         -DCXX=<C++ compiler> -P subdirectory_check.cmake
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

own_run_folder()
set(parent "${WORK}/parent")
foreach(package GTest GMock benchmark)
  file(WRITE "${parent}/tripwires/Find${package}.cmake"
       "message(FATAL_ERROR \"${package} was looked for by the embedded library\")\n")
endforeach()
file(WRITE "${parent}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.16)
project(KorvaneParent LANGUAGES C CXX)
list(APPEND CMAKE_MODULE_PATH \"\${CMAKE_CURRENT_SOURCE_DIR}/tripwires\")
add_subdirectory(\"${SOURCE_DIR}\" korvane64)
foreach(target korvane-demo korvane-minimal-host boundary_test)
  if(TARGET \${target})
    message(FATAL_ERROR \"the embedded library defined \${target}\")
  endif()
endforeach()
add_executable(installed_host \"${HOST_DIR}/installed_host.c\")
target_link_libraries(installed_host PRIVATE Korvane64::Korvane64)
")

run(${CMAKE_COMMAND} -S "${parent}" -B "${WORK}/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=${CC}
    -DCMAKE_CXX_COMPILER=${CXX})
run(${CMAKE_COMMAND} --build "${WORK}/build" --parallel 2)
run("${WORK}/build/installed_host")
if(NOT out MATCHES "installed host: gray 29 76")
  message(FATAL_ERROR "the parent project's host printed:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
