# Empty dependencies file for read_only_input_test.
# This may be replaced when dependencies are built.
