# Empty custom commands generated dependencies file for pascal_host_test.
# This may be replaced when dependencies are built.
