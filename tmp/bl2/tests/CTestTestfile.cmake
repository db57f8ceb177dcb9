# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests
# Build directory: /work/wt/windows/tmp/bl2/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/windows/tmp/bl2/tests/boundary_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/basic_operations_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/refused_input_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/connected_components_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/range_mask_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/result_buffers_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/still_image_host_test[1]_include.cmake")
add_test(MinimalCHost "/work/wt/windows/tmp/bl2/examples/korvane-minimal-host" "/work/wt/windows/tmp/bl2/src/libKorvane64.so.0.1.0")
set_tests_properties(MinimalCHost PROPERTIES  PASS_REGULAR_EXPRESSION "gray: 1 channel\\(s\\), 2x1, values 29 76" _BACKTRACE_TRIPLES "/work/wt/windows/tests/CMakeLists.txt;76;add_test;/work/wt/windows/tests/CMakeLists.txt;0;")
subdirs("support/opencv_calls")
subdirs("video")
subdirs("qr")
subdirs("robustness")
subdirs("hosts")
subdirs("guarded")
subdirs("configure")
