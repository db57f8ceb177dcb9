# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests/robustness
# Build directory: /work/wt/windows/tmp/bl2/tests/robustness
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/windows/tmp/bl2/tests/robustness/allocation_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/robustness/threads_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/robustness/lifetime_test[1]_include.cmake")
include("/work/wt/windows/tmp/bl2/tests/robustness/read_only_input_test[1]_include.cmake")
