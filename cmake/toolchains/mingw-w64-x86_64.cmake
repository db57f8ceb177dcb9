# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compilers, whose libstdc++ has std::thread and std::mutex).
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#     -DKORVANE_WINDOWS_PREFIX=<folder with OpenCV and the other dependencies>
#
# tools/windows/build-deps.sh builds that folder; KORVANE_WINDOWS_PREFIX may be
# a list of folders, and may also come from the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(korvane_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${korvane_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${korvane_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${korvane_mingw_triple}-windres)
set(CMAKE_AR ${korvane_mingw_triple}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${korvane_mingw_triple}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")
find_program(KORVANE_MINGW_DLLTOOL ${korvane_mingw_triple}-dlltool)

# The dependency prefix reaches try_compile projects too.
if(NOT KORVANE_WINDOWS_PREFIX AND DEFINED ENV{KORVANE_WINDOWS_PREFIX})
  set(KORVANE_WINDOWS_PREFIX "$ENV{KORVANE_WINDOWS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVANE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${korvane_mingw_triple})
set(korvane_pkg_config_dirs "")
foreach(korvane_prefix IN LISTS KORVANE_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${korvane_prefix}")
  list(APPEND CMAKE_PREFIX_PATH "${korvane_prefix}")
  list(APPEND korvane_pkg_config_dirs "${korvane_prefix}/lib/pkgconfig")
endforeach()
# pkg-config reads the Windows packages' .pc files only, never the machine's.
list(APPEND korvane_pkg_config_dirs /usr/${korvane_mingw_triple}/lib/pkgconfig)
string(REPLACE ";" ":" korvane_pkg_config_dirs "${korvane_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${korvane_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
