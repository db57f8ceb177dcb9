# CMake generated Testfile for 
# Source directory: /work/wt/windows/hosts
# Build directory: /work/wt/windows/tmp/bl2/hosts
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("python/tests")
subdirs("csharp/tests")
subdirs("pascal/tests")
