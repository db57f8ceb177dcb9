
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/windows/tests/support/image_operations.cpp" "tests/support/CMakeFiles/korvane_test_support.dir/image_operations.cpp.o" "gcc" "tests/support/CMakeFiles/korvane_test_support.dir/image_operations.cpp.o.d"
  "/work/wt/windows/tests/support/temp_dir.cpp" "tests/support/CMakeFiles/korvane_test_support.dir/temp_dir.cpp.o" "gcc" "tests/support/CMakeFiles/korvane_test_support.dir/temp_dir.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
