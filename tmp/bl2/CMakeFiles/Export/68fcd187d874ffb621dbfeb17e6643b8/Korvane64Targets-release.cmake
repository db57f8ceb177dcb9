#----------------------------------------------------------------
# Generated CMake target import file for configuration "Release".
#----------------------------------------------------------------

# Commands may need to know the format version.
set(CMAKE_IMPORT_FILE_VERSION 1)

# Import target "Korvane64::Korvane64" for configuration "Release"
set_property(TARGET Korvane64::Korvane64 APPEND PROPERTY IMPORTED_CONFIGURATIONS RELEASE)
set_target_properties(Korvane64::Korvane64 PROPERTIES
  IMPORTED_LINK_DEPENDENT_LIBRARIES_RELEASE "opencv_core;opencv_imgproc;opencv_videoio;opencv_highgui;opencv_objdetect"
  IMPORTED_LOCATION_RELEASE "${_IMPORT_PREFIX}/lib/libKorvane64.so.0.1.0"
  IMPORTED_SONAME_RELEASE "libKorvane64.so.0"
  )

list(APPEND _cmake_import_check_targets Korvane64::Korvane64 )
list(APPEND _cmake_import_check_files_for_Korvane64::Korvane64 "${_IMPORT_PREFIX}/lib/libKorvane64.so.0.1.0" )

# Import target "Korvane64::Korvane64Guarded" for configuration "Release"
set_property(TARGET Korvane64::Korvane64Guarded APPEND PROPERTY IMPORTED_CONFIGURATIONS RELEASE)
set_target_properties(Korvane64::Korvane64Guarded PROPERTIES
  IMPORTED_LINK_DEPENDENT_LIBRARIES_RELEASE "Korvane64::Korvane64;opencv_core"
  IMPORTED_LOCATION_RELEASE "${_IMPORT_PREFIX}/lib/libKorvane64Guarded.so.0.1.0"
  IMPORTED_SONAME_RELEASE "libKorvane64Guarded.so.0"
  )

list(APPEND _cmake_import_check_targets Korvane64::Korvane64Guarded )
list(APPEND _cmake_import_check_files_for_Korvane64::Korvane64Guarded "${_IMPORT_PREFIX}/lib/libKorvane64Guarded.so.0.1.0" )

# Commands beyond this point should not need to know the version.
set(CMAKE_IMPORT_FILE_VERSION)
