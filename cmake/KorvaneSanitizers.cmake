# Sanitizer builds. KORVANE_SANITIZE takes a comma-separated list for
# -fsanitize= (for example "address,undefined" or "thread"); empty means none.
# The flags travel on an interface target that is linked into every target the
# project builds, so nothing is set globally and OpenCV stays as installed.
set(KORVANE_SANITIZE "" CACHE STRING "Sanitizers for the library, tests and tools (address,undefined | thread)")

add_library(korvane_sanitizers INTERFACE)
if(KORVANE_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "KORVANE_SANITIZE is for GCC and Clang")
  endif()
  set(korvane_sanitize_flags -fsanitize=${KORVANE_SANITIZE} -fno-omit-frame-pointer -g)
  if(KORVANE_SANITIZE MATCHES "undefined")
    # A UB report fails the run instead of scrolling by.
    list(APPEND korvane_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  target_compile_options(korvane_sanitizers INTERFACE ${korvane_sanitize_flags})
  target_link_options(korvane_sanitizers INTERFACE -fsanitize=${KORVANE_SANITIZE})
  # The library links with --no-undefined; the sanitizer runtime comes from the
  # executable that loads it (GCC links it dynamically there).
  target_compile_definitions(korvane_sanitizers INTERFACE KORVANE_SANITIZED=1)
endif()
if(KORVANE_BUILD_FUZZERS)
  # Coverage feedback from the library's own code for the fuzz harnesses.
  target_compile_options(korvane_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Links korvane_sanitizers into every buildable target below `dir`.
function(korvane_sanitize_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TYPE)
    if(kind MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE korvane_sanitizers)
      # OpenCV's HighGUI keeps a record made on the first waitKey in a static it
      # never frees; unloaded together with the library at exit, that record
      # looks leaked, from a module LeakSanitizer can no longer name (so no
      # suppression can match it). Programs under ASan keep HighGUI loaded.
      if(KORVANE_SANITIZE MATCHES "address" AND kind STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE opencv_highgui)
      endif()
      # Clang links the sanitizer runtime into executables only and exports it
      # from there; a shared library resolves those symbols when it is loaded.
      if((KORVANE_SANITIZE OR KORVANE_BUILD_FUZZERS) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"
         AND kind MATCHES "^(SHARED|MODULE)_LIBRARY$")
        target_link_options(${target} PRIVATE "LINKER:-z,undefs")
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    korvane_sanitize_targets(${subdir})
  endforeach()
endfunction()
