# Empty dependencies file for connected_components_test.
# This may be replaced when dependencies are built.
