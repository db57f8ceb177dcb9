# Empty dependencies file for guarded_out_of_memory_test.
# This may be replaced when dependencies are built.
