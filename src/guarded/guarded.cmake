# Korvane64Guarded: the guarded table for hosts that cannot receive C++
# exceptions. It links the main library (found next to it through $ORIGIN) and
# exports CreateGuardedInstance and TakeLastError, nothing else.
add_library(Korvane64Guarded SHARED
  guarded/create_guarded_instance.cpp
  guarded/error_state.cpp
  guarded/guarded_entries.cpp
)
add_library(Korvane64::Korvane64Guarded ALIAS Korvane64Guarded)

target_compile_features(Korvane64Guarded PUBLIC c_std_99 PRIVATE cxx_std_17)
target_include_directories(Korvane64Guarded PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# OpenCV's core only for the type of cv::Exception that the entries catch.
target_link_libraries(Korvane64Guarded PRIVATE Korvane64 korvane_warnings opencv_core)

set_target_properties(Korvane64Guarded PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  C_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  DEFINE_SYMBOL Korvane64Guarded_EXPORTS
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  BUILD_RPATH "$ORIGIN"
  INSTALL_RPATH "$ORIGIN")
if(WIN32)
  set_target_properties(Korvane64Guarded PROPERTIES PREFIX "")
elseif(NOT APPLE)
  target_link_options(Korvane64Guarded PRIVATE
    "LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/guarded/exports.map"
    "LINKER:--no-undefined")
  set_property(TARGET Korvane64Guarded APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/guarded/exports.map")
endif()
