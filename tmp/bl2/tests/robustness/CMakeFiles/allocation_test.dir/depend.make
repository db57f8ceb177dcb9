# Empty dependencies file for allocation_test.
# This may be replaced when dependencies are built.
