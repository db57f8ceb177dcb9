# Configures the source tree as a machine without ZBar would: its pkg-config
# file hidden behind an empty search folder. KORVANE_WITH_ZBAR=ON must stop the
# configure step naming ZBar; AUTO must configure without it.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCC=... -DCXX=... -P reader_switch_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../hosts/run_step.cmake)
own_run_folder()
file(MAKE_DIRECTORY "${WORK}/empty-pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${WORK}/empty-pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Only the library: no tests, examples or benchmarks, so the configure is quick.
function(configure_with mode)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK}/build-${mode}" -G "${GENERATOR}"
            -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
            -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_EXAMPLES=OFF -DKORVANE_BUILD_BENCHMARKS=OFF
            -DKORVANE_WITH_ZBAR=${mode}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(result "${result}" PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

configure_with(ON)
if(result EQUAL 0)
  message(FATAL_ERROR "KORVANE_WITH_ZBAR=ON configured without ZBar's pkg-config file:\n${output}")
endif()
if(NOT output MATCHES "KORVANE_WITH_ZBAR=ON, but ZBar was not found")
  message(FATAL_ERROR "KORVANE_WITH_ZBAR=ON failed, but not naming ZBar:\n${output}")
endif()

configure_with(AUTO)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "KORVANE_WITH_ZBAR=AUTO failed without ZBar:\n${output}")
endif()
if(NOT output MATCHES "QR: ZBar not found, built without it")
  message(FATAL_ERROR "KORVANE_WITH_ZBAR=AUTO did not report ZBar as missing:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "KORVANE_WITH_ZBAR: ON fails and AUTO builds without ZBar")
