# Run by `cmake --install`: writes korvane64/_location.py into the installed
# Python package, naming the installed library relative to the package.
# In: KORVANE_PACKAGE_DIR, KORVANE_LIBRARY_FILE (each absolute or relative to
# the install prefix), CMAKE_INSTALL_PREFIX, and DESTDIR from the environment.
foreach(path KORVANE_PACKAGE_DIR KORVANE_LIBRARY_FILE)
  if(NOT IS_ABSOLUTE "${${path}}")
    set(${path} "${CMAKE_INSTALL_PREFIX}/${${path}}")
  endif()
endforeach()
file(RELATIVE_PATH library "${KORVANE_PACKAGE_DIR}" "${KORVANE_LIBRARY_FILE}")
set(location "$ENV{DESTDIR}${KORVANE_PACKAGE_DIR}/_location.py")
message(STATUS "Installing: ${location}")
file(WRITE "${location}"
  "# Written by cmake --install: the installed library, relative to this package.\nLIBRARY = \"${library}\"\n")
