# Empty compiler generated dependencies file for range_mask_test.
# This may be replaced when dependencies are built.
