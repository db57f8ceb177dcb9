# Empty dependencies file for boundary_test.
# This may be replaced when dependencies are built.
