# Empty dependencies file for basic_operations_test.
# This may be replaced when dependencies are built.
