
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/windows/tests/qr/qr_photos_test.cpp" "tests/qr/CMakeFiles/qr_photos_test.dir/qr_photos_test.cpp.o" "gcc" "tests/qr/CMakeFiles/qr_photos_test.dir/qr_photos_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/windows/tmp/bl2/tests/support/CMakeFiles/korvane_test_support.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
