# Empty dependencies file for lifetime_test.
# This may be replaced when dependencies are built.
