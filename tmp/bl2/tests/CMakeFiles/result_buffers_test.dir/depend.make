# Empty dependencies file for result_buffers_test.
# This may be replaced when dependencies are built.
