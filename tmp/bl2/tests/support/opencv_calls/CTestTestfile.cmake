# CMake generated Testfile for 
# Source directory: /work/wt/windows/tests/support/opencv_calls
# Build directory: /work/wt/windows/tmp/bl2/tests/support/opencv_calls
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
