# CMake generated Testfile for 
# Source directory: /work/wt/windows
# Build directory: /work/wt/windows/tmp/bl2
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src")
subdirs("examples")
subdirs("tests/support")
subdirs("tests")
subdirs("hosts")
