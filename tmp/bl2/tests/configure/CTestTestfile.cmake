# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests/configure
# Build directory: /work/wt/windows/tmp/bl2/tests/configure
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test(Configure.zbar_switch_without_zbar "/usr/bin/cmake" "-DSOURCE_DIR=/work/wt/windows" "-DWORK=/work/wt/windows/tmp/bl2/tests/configure/zbar-switch" "-DGENERATOR=Unix Makefiles" "-DCC=/usr/bin/cc" "-DCXX=/usr/bin/c++" "-P" "/work/wt/windows/tests/configure/reader_switch_check.cmake")
set_tests_properties(Configure.zbar_switch_without_zbar PROPERTIES  TIMEOUT "300" _BACKTRACE_TRIPLES "/work/wt/windows/tests/configure/CMakeLists.txt;5;add_test;/work/wt/windows/tests/configure/CMakeLists.txt;0;")
