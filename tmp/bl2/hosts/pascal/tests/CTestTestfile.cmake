# CMake generated Testfile for 
# Source directory: /work/wt/windows/hosts/pascal/tests
# Build directory: /work/wt/windows/tmp/bl2/hosts/pascal/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test(Host.pascal "/usr/bin/cmake" "-DLAYOUT_PROGRAM=/work/wt/windows/tmp/bl2/tests/hosts/record_layout" "-DRUN=/work/wt/windows/tmp/bl2/hosts/pascal/tests/host_test" "-DEMULATOR=" "-DLIBRARY=/work/wt/windows/tmp/bl2/src/libKorvane64Guarded.so.0.1.0" "-DPLAIN_LIBRARY=/work/wt/windows/tmp/bl2/src/libKorvane64.so.0.1.0" "-DSTUB_LIBRARY=/work/wt/windows/tmp/bl2/tests/hosts/libguarded_stub.so" "-DWORK=/work/wt/windows/tmp/bl2/hosts/pascal/tests/pascal-work" "-DQR_DECODES=1" "-P" "/work/wt/windows/tests/hosts/host_language_check.cmake")
set_tests_properties(Host.pascal PROPERTIES  TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/windows/tests/hosts/CMakeLists.txt;104;add_test;/work/wt/windows/hosts/pascal/tests/CMakeLists.txt;35;korvane_add_language_host_test;/work/wt/windows/hosts/pascal/tests/CMakeLists.txt;0;")
