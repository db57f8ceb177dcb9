# Empty dependencies file for refused_input_test.
# This may be replaced when dependencies are built.
