# Empty compiler generated dependencies file for still_image_host_test.
# This may be replaced when dependencies are built.
