# Installation for C and C++ hosts: the library and the guarded library, their
# headers, a CMake package (find_package(Korvane64) -> Korvane64::Korvane64 and
# Korvane64::Korvane64Guarded) and the pkg-config modules korvane64 and
# korvane64-guarded.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KORVANE_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Korvane64")

install(TARGETS Korvane64 EXPORT Korvane64Targets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/include/korvane64.h" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
# The guarded table goes next to the library (it finds it through $ORIGIN).
install(TARGETS Korvane64Guarded EXPORT Korvane64Targets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/include/korvane64_guarded.h" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

install(EXPORT Korvane64Targets NAMESPACE Korvane64:: DESTINATION "${KORVANE_CMAKE_PACKAGE_DIR}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/Korvane64Config.cmake.in"
  "${PROJECT_BINARY_DIR}/Korvane64Config.cmake" INSTALL_DESTINATION "${KORVANE_CMAKE_PACKAGE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/Korvane64ConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/Korvane64Config.cmake" "${PROJECT_BINARY_DIR}/Korvane64ConfigVersion.cmake"
  DESTINATION "${KORVANE_CMAKE_PACKAGE_DIR}")

# The .pc file finds the prefix from its own place, so that an install with
# --prefix somewhere else stays usable.
set(KORVANE_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${KORVANE_PKGCONFIG_DIR}")
  set(KORVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH KORVANE_PC_TO_PREFIX "/root/${KORVANE_PKGCONFIG_DIR}" "/root")
  string(REGEX REPLACE "/$" "" KORVANE_PC_TO_PREFIX "${KORVANE_PC_TO_PREFIX}")
  set(KORVANE_PC_PREFIX "\${pcfiledir}/${KORVANE_PC_TO_PREFIX}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(KORVANE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(KORVANE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
foreach(module korvane64 korvane64-guarded)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${module}.pc.in" "${PROJECT_BINARY_DIR}/${module}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/${module}.pc" DESTINATION "${KORVANE_PKGCONFIG_DIR}")
endforeach()

# The Python binding: the korvane64 package, into the folder Debian's
# interpreter searches under the prefix (lib/python3.X/dist-packages; under /usr
# lib/python3/dist-packages). The install records where the library went, as a
# path relative to the package, so that the installed package loads the
# installed library with no environment variable, also after the prefix moves.
# The interpreter is the build's (KorvanePython.cmake).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR NOT Python3_Interpreter_FOUND)
  set(korvane_python_dir "lib/python3/dist-packages")
else()
  set(korvane_python_dir "lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages")
endif()
set(KORVANE_PYTHON_INSTALL_DIR "${korvane_python_dir}" CACHE PATH "Where the korvane64 Python package is installed")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/hosts/python/korvane64" DESTINATION "${KORVANE_PYTHON_INSTALL_DIR}"
  PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE PATTERN "_location.py" EXCLUDE)
# A DLL has no soname and goes to bin/.
if(WIN32)
  set(korvane_library_file "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:Korvane64>")
else()
  set(korvane_library_file "${CMAKE_INSTALL_LIBDIR}/$<TARGET_SONAME_FILE_NAME:Korvane64>")
endif()
install(CODE "set(KORVANE_PACKAGE_DIR \"${KORVANE_PYTHON_INSTALL_DIR}/korvane64\")
  set(KORVANE_LIBRARY_FILE \"${korvane_library_file}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/Korvane64PythonLocation.cmake\")")
