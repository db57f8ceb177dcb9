# Installs the built project into a scratch prefix, then builds and runs two
# small C hosts against it, one linking the library and one linking only the
# guarded library, each twice: through find_package and through pkg-config.
#   cmake -DBUILD_DIR=<build> -DWORK=<scratch> -DHOST_DIR=<installed_host> -DCC=<C compiler>
#         [-DSANITIZE=<sanitizers the library was built with>] -P install_check.cmake
cmake_minimum_required(VERSION 3.16)

# A host of a sanitized library is built with the same sanitizers.
set(host_flags "")
if(SANITIZE)
  set(host_flags "-fsanitize=${SANITIZE}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

function(expect_gray output how)
  if(NOT output MATCHES "installed host: gray 29 76")
    message(FATAL_ERROR "the host built with ${how} printed:\n${output}")
  endif()
endfunction()

# The refused ToGray of one channel is KORVANE_ERROR_OPENCV (1) in slot 19.
function(expect_guarded output how)
  if(NOT output MATCHES "installed guarded host: gray 29 76\ninstalled guarded host: kind 1 slot 19 from OpenCV")
    message(FATAL_ERROR "the guarded host built with ${how} printed:\n${output}")
  endif()
endfunction()

own_run_folder()
set(prefix "${WORK}/prefix")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

file(GLOB_RECURSE config "${prefix}/*/Korvane64Config.cmake")
file(GLOB_RECURSE version "${prefix}/*/Korvane64ConfigVersion.cmake")
file(GLOB_RECURSE pc "${prefix}/*/pkgconfig/korvane64.pc")
file(GLOB_RECURSE guarded_pc "${prefix}/*/pkgconfig/korvane64-guarded.pc")
if(NOT config OR NOT version OR NOT pc OR NOT guarded_pc OR NOT EXISTS "${prefix}/include/korvane64.h"
   OR NOT EXISTS "${prefix}/include/korvane64_guarded.h")
  message(FATAL_ERROR "the install lacks the package config, version file, a pkg-config file or a header")
endif()
get_filename_component(pc_dir "${pc}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)

# 1. CMake package.
run(${CMAKE_COMMAND} -S "${HOST_DIR}" -B "${WORK}/with-cmake" -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${CC}
    "-DCMAKE_C_FLAGS=${host_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${host_flags}")
run(${CMAKE_COMMAND} --build "${WORK}/with-cmake")
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} "${WORK}/with-cmake/installed_host")
expect_gray("${out}" "find_package")
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} "${WORK}/with-cmake/installed_guarded_host")
expect_guarded("${out}" "find_package")

# A version the package does not provide is refused.
execute_process(COMMAND ${CMAKE_COMMAND} -S "${HOST_DIR}" -B "${WORK}/too-new" -DCMAKE_PREFIX_PATH=${prefix}
                        -DCMAKE_C_COMPILER=${CC} -DKORVANE_WANTED_VERSION=1.0
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
if(code EQUAL 0)
  message(FATAL_ERROR "find_package(Korvane64 1.0) accepted the 0.x package")
endif()

# 2. pkg-config, with the compiler called by hand as a Makefile would.
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} pkg-config --cflags --libs korvane64)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror ${host_flags} "${HOST_DIR}/installed_host.c" ${flags}
    -o "${WORK}/installed_host_pkgconfig")
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} "${WORK}/installed_host_pkgconfig")
expect_gray("${out}" "pkg-config")

# The guarded module: the host links -lKorvane64Guarded alone.
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} pkg-config --cflags --libs korvane64-guarded)
string(STRIP "${out}" flags)
if(flags MATCHES "-lKorvane64( |$)")
  message(FATAL_ERROR "korvane64-guarded links the plain library too: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror ${host_flags} "${HOST_DIR}/installed_guarded_host.c" ${flags}
    -o "${WORK}/installed_guarded_host_pkgconfig")
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} "${WORK}/installed_guarded_host_pkgconfig")
expect_guarded("${out}" "pkg-config")
file(REMOVE_RECURSE "${WORK}")
