# One build folder configured against the system's zxing-cpp, then with a
# prefix that holds a zxing-cpp 2.x whose package names only ZXing::Core (as
# some 2.x packages do), then without it again: each configure must take the
# zxing-cpp of its own CMAKE_PREFIX_PATH and say which version it reads with.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCC=... -DCXX=... -P zxing_prefix_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../hosts/run_step.cmake)
own_run_folder()
set(prefix "${WORK}/zxing-2.9")
file(WRITE "${prefix}/lib/cmake/ZXing/ZXingConfig.cmake"
     "if(NOT TARGET ZXing::Core)\n  add_library(ZXing::Core INTERFACE IMPORTED)\nendif()\n")
file(WRITE "${prefix}/lib/cmake/ZXing/ZXingConfigVersion.cmake"
     "set(PACKAGE_VERSION 2.9.0)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

# Only the library: no tests, examples or benchmarks, so the configure is quick.
function(configure_with prefixPath)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK}/build" -G "${GENERATOR}"
            -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
            -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_EXAMPLES=OFF -DKORVANE_BUILD_BENCHMARKS=OFF
            "-DCMAKE_PREFIX_PATH=${prefixPath}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure with CMAKE_PREFIX_PATH='${prefixPath}' failed:\n${out}${err}")
  endif()
  string(REGEX MATCH "decodes with: [^\n]*" readers "${out}")
  set(readers "${readers}" PARENT_SCOPE)
endfunction()

configure_with("")
if(NOT readers MATCHES "zxing-cpp")
  file(REMOVE_RECURSE "${WORK}")
  message(STATUS "SKIPPED: no zxing-cpp on this machine (${readers})")
  return()
endif()
set(system "${readers}")
if(system MATCHES "zxing-cpp 2\\.9\\.0")
  message(FATAL_ERROR "found the test's zxing-cpp without its prefix: ${system}")
endif()
configure_with("${prefix}")
if(NOT readers MATCHES "zxing-cpp 2\\.9\\.0")
  message(FATAL_ERROR "with the prefix, not its zxing-cpp 2.9.0: ${readers} (before: ${system})")
endif()
configure_with("")
if(NOT readers STREQUAL system)
  message(FATAL_ERROR "without the prefix again: ${readers}, first: ${system}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "zxing-cpp: each configure takes its own prefix's (${system}, then 2.9.0, then back)")
