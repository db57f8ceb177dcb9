# Empty compiler generated dependencies file for threads_test.
# This may be replaced when dependencies are built.
